/*
 * Drives real accounts against a homeserver and checks what the client makes of its rooms: their
 * list, names, state, members, tags, encryption and moderation. Changes go in through the client
 * or, by way of `raw`, as plain requests; they reach the client's rooms with a sync, which a test
 * either calls itself or waits for with `eventually`. Many tests restart the user and repeat the
 * same expectations, so that what memory showed must also have been stored. The ordering of a
 * first sync is the exception: it is tested on hand-made updates, with no server.
 */
#include "matrix/account/account_data.h"
#include "matrix/account/users.h"
#include "matrix/matrix_test.h"
#include "matrix/sync/list_order.h"

namespace ostrel::matrix {
namespace {

// Keeps the order of the list, so the expectations below check the sorting along with the names.
QStringList namesOf(const QList<Room*>& rooms) {
    QStringList names;
    for (const Room* room : rooms) names.append(room->displayName());
    return names;
}

// Waits until the invitation has come in with a sync. The room may not be known at first, hence
// the check for null before its membership is read. A timeout throws instead of recording a
// failure, because there would be no room to return a reference to. The room belongs to the user's
// client, so callers ask again after a restart.
Room& invitation(const MatrixUser& user, const RoomId& id) {
    if (!eventually([&] { return user->room(id) && user->room(id)->membership() == Membership::invite; })) {
        throw std::runtime_error("No invitation");
    }
    return *user->room(id);
}

TEST(RoomList, FollowsActivityLeavingAndForgetting) {
    MatrixUser alice;
    const RoomId first = await(alice->rooms().create({.name = "First", .topic = "About"}));
    // No sync has run yet: the room must exist as soon as `create` has been answered.
    EXPECT_TRUE(alice->room(first)) << "a new room can be opened at once";
    const RoomId second = await(alice->rooms().create({.name = "Second", .isPublic = true}));
    alice.sync();
    EXPECT_THAT(namesOf(alice->rooms().all()), TextsAre("Second", "First"));
    EXPECT_EQ(alice.room(first).topic(), "About");

    // Recording starts after both rooms are in place, so their creation is not among the changes.
    const Recorder changes(alice->rooms(), &Rooms::roomChanged);
    alice.raw.sendText(first.toString(), "bump");
    alice.sync();
    // The message makes the older room the most recent one, so the two swap places.
    EXPECT_THAT(namesOf(alice->rooms().all()), TextsAre("First", "Second"));
    // Only the room with the new message is reported, although the other one moved down the list
    // as well.
    EXPECT_THAT(changes.values, testing::Each(alice->room(first)));

    await(alice.room(first).actions().leave());
    alice.sync();
    // After the restart the archive can no longer come from memory; the room has to be read back
    // as a left one.
    alice.restart();
    EXPECT_THAT(namesOf(alice->rooms().all()), TextsAre("Second"));
    EXPECT_THAT(namesOf(alice->rooms().archive()), TextsAre("First"));
    // A left room can still be opened and read, with what was stored before leaving.
    EXPECT_THAT(bodies(*await(alice->room(first)->openTimeline())), TextsAre("bump"));

    // The protocol lets a user forget only a room they have left, so this has to follow `leave()`.
    await(alice->rooms().forget(first));
    EXPECT_FALSE(alice->room(first));
    // Shows that forgetting also reached the store: a room dropped from memory alone would be back
    // now.
    alice.restart();
    EXPECT_FALSE(alice->room(first));
    EXPECT_TRUE(alice->room(second));
    // The stored events have to go with the room, not just its entry in the list.
    EXPECT_THAT(await(alice->history().storedEvents(first, 0, 10)), IsEmpty());
}

TEST(RoomList, AFirstSyncComesInTheOrderOfTheList) {
    const auto update = [](const QString& id, Membership membership, std::optional<qint64> time,
                           bool isFavourite = false) {
        // The membership is set for each update, the last event only when a time is given. So
        // "!quiet" has a summary without any event to sort by.
        RoomUpdate room{.roomId = RoomId(id), .summary = {{.membership = membership}}};
        if (time)
            room.summary->lastEvent =
                std::make_shared<Event>(Event{.roomId = room.roomId, .originServerTs = *time});
        if (isFavourite)
            room.accountData.insert("m.tag", Json().setAt({"tags", "m.favourite"}, Json::object()));
        return room;
    };
    QList<RoomUpdate> rooms{update("!quiet", Membership::join, std::nullopt),
                            update("!old", Membership::join, 1),
                            update("!new", Membership::join, 3),
                            update("!star", Membership::join, 2, true),
                            update("!asked", Membership::invite, 0),
                            update("!starred", Membership::invite, 1, true),
                            update("!tie", Membership::join, 1)};
    // Invitations come before joined rooms, even with older events: "!asked" has time 0 and still
    // precedes "!new" with 3. Within each group favourites lead, so "!star" with 2 precedes
    // "!new". The rest go from newest to oldest; "!old" and "!tie" share time 1 and come out as
    // they went in. "!quiet" has no time and ends up last, though it was first.
    putInListOrder(rooms);
    QStringList ids;
    for (const RoomUpdate& room : rooms) ids.append(room.roomId.toString());
    EXPECT_THAT(ids, TextsAre("!starred", "!asked", "!star", "!new", "!old", "!tie", "!quiet"));
}

TEST(DirectChats, AreStartedOnceAndKnownAsSuchOnBothSides) {
    const MatrixUser alice;
    MatrixUser bob;
    alice.raw.setDisplayName("Alice");
    // Set before the chat exists, so that Alice's member event in the new room can carry the name
    // and picture Bob is to see.
    alice.raw.request("PUT", "v3/profile/" + alice.raw.id + "/avatar_url",
                      Json::object({{"avatar_url", "mxc://localhost/a"}}));

    // Not awaited on purpose: the next call starts while this one is still under way. Both must
    // end with the same room, or a double click would create two chats.
    auto impatient = alice->rooms().startDirectChat(bob.id(), RoomEncryption::on);
    const RoomId id = await(alice->rooms().startDirectChat(bob.id(), RoomEncryption::on));
    EXPECT_EQ(await(std::move(impatient)), id);
    EXPECT_TRUE(alice->room(id)->isEncrypted());
    EXPECT_EQ(alice->room(id)->directPartner(), bob.id());

    // Makes sure the invitation has arrived before the restart; the second call then takes a new
    // reference from the restarted client.
    invitation(bob, id);
    bob.restart();
    const Room& invited = invitation(bob, id);
    // Bob has not joined, so the name, the partner and the last event must all come from what the
    // invitation itself brought.
    EXPECT_EQ(invited.displayName(), "Alice");
    EXPECT_EQ(invited.directPartner(), alice.id());
    EXPECT_EQ(invited.lastEvent()->sender, alice.id());

    // Starting the chat from the other side accepts the pending invitation instead of creating a
    // room, so the id is the same and Bob is joined afterwards. Asking for no encryption does not
    // lead to a second room.
    EXPECT_EQ(await(bob->rooms().startDirectChat(alice.id(), RoomEncryption::off)), id);
    bob.restart();
    EXPECT_EQ(bob->room(id)->membership(), Membership::join);
    EXPECT_EQ(bob->room(id)->directPartner(), alice.id());
    EXPECT_EQ(bob->room(id)->avatarUrl(), QUrl("mxc://localhost/a"));
}

// Turns a missing event into an empty id, so that a test fails on the comparison instead of
// dereferencing null.
EventId idOf(const EventPtr& event) {
    return event ? event->id : EventId();
}

/// The events of the room's state on the server that `room` holds in memory, as "type key id", sorted.
QStringList heldState(const RawUser& user, const Room& room) {
    // The server's full state serves as the list of what to ask for; `room.state()` then tells
    // which of it is in memory.
    const Json state = user.request("GET", "v3/rooms/" + room.id().toString() + "/state");
    QStringList held;
    for (const JsonView event : state.view().elements()) {
        const QString type = event["type"].toString();
        const QString key = event["state_key"].toString();
        // This inner `event` is the client's own copy, so its id goes into the list. An outdated
        // copy would show up as a different line, not just as present.
        if (const EventPtr event = room.state(type, key))
            held.append(type + u' ' + key + u' ' + event->id.toString());
    }
    // The lists are compared as a whole, so they must not depend on the order in which the server
    // names its state.
    held.sort();
    return held;
}

TEST(RoomState, HeldAfterTheFirstSyncAsAfterARestart) {
    // A large answer is read a batch of rooms at a time, and what they hold is made apart from the rest.
    for (const qsizetype padding : {0, 1 << 20}) {
        SCOPED_TRACE(padding);
        const RawUser alice = RawUser::create("alice");
        const RawUser bob = RawUser::create("bob");
        const RawUser carol = RawUser::create("carol");
        const QString group =
            bob.createRoom(Json::object({{"name", "Group"}, {"invite", QStringList{alice.id, carol.id}}}));
        alice.join(group);
        carol.join(group);
        // Carol's message comes before Bob's, so with one event per timeline only Bob's last word
        // is delivered as a message, and Carol is not its sender.
        carol.sendText(group, "before the last word");
        // Two events with the same content, of which only this type is configured as important
        // below. The difference between them is thus due to the configuration alone.
        const QString kept = bob.setState(group, "org.example.kept", Json::object({{"a", 1}}));
        const QString note = bob.setState(group, "org.example.note", Json::object({{"a", 1}}));
        bob.sendText(group, "the last word");
        const QString direct =
            carol.createRoom(Json::object({{"invite", QStringList{alice.id}}, {"is_direct", true}}));
        alice.join(direct);

        ScriptedServer proxy({.upstream = sharedHomeserver()});
        // The state comes as state, not as events of the timeline.
        proxy.on("GET", "/sync", [&, pad = script::rewriteAnswer([&](Json& answer) {
                                         if (padding)
                                             answer.set("org.example.padding", QString(padding, u'x'));
                                     })](Exchange& exchange) {
            // Changes the request, so it has to run before `pad`, which sends it on and rewrites
            // the answer.
            limitSyncs(exchange, 1);
            pad(exchange);
        });
        MatrixUser user(alice, {.via = proxy.url(), .configure = [](ClientConfig& config) {
                                    config.importantStateTypes = {"org.example.kept"};
                                }});
        Room& room = user.room(group);
        // Taken before anything calls `load()`, which would bring further state into memory and
        // spoil the comparison with the restart.
        const QStringList groupHeld = heldState(alice, room);
        const QStringList directHeld = heldState(alice, user.room(direct));
        EXPECT_EQ(room.displayName(), "Group");
        EXPECT_EQ(idOf(room.state("org.example.kept")), EventId(kept));
        EXPECT_TRUE(room.members().find(UserId(bob.id))) << "who wrote the last event";
        EXPECT_TRUE(room.members().find(UserId(alice.id)));
        // Neither may be in memory: one is of a type not configured, the other is a standard type
        // that the list of rooms can do without.
        EXPECT_FALSE(room.state("org.example.note") || room.state(event_type::kJoinRules))
            << "left in the store, as a restart leaves them";
        EXPECT_TRUE(user.room(direct).members().find(UserId(carol.id))) << "a room of two holds both";

        user.restart();
        // What a first sync keeps in memory must be the same as what a restart reads back, or a
        // room would behave differently depending on how the client came to know it.
        EXPECT_EQ(heldState(alice, user.room(group)), groupHeld);
        EXPECT_EQ(heldState(alice, user.room(direct)), directHeld);

        // Loading the room brings in the state that was left in the store, so both events missing
        // above are now found.
        await(user.room(group).load());
        EXPECT_EQ(idOf(user.room(group).state("org.example.note")), EventId(note));
        EXPECT_TRUE(user.room(group).state(event_type::kJoinRules));
    }
}

TEST(Moderation, FollowsThePowerLevelsWithCreatorsAboveAll) {
    const MatrixUser alice;
    const MatrixUser bob;
    // From room version 12 on, the creator stands above every number that power levels can hold.
    const RoomId id = await(alice->rooms().create({.extra = Json::object({{"room_version", "12"}})}));
    Room& room = alice.room(id);
    // Looks at Bob through Alice's room. An awaited action only means that the server has
    // answered; the new membership arrives with a later sync, and the permissions checked next
    // depend on it.
    const auto bobBecomes = [&](Membership membership) {
        return eventually([&] { return room.members().get(bob.id()).membership == membership; });
    };

    await(room.actions().invite(bob.id()));
    await(invitation(bob, id).actions().join());
    ASSERT_TRUE(bobBecomes(Membership::join));
    EXPECT_EQ(room.permissions().level(), kCreatorPowerLevel);
    EXPECT_FALSE(bob.room(id).permissions().canSendState(event_type::kName));
    EXPECT_EQ(failureOf<MatrixError>(bob.room(id).actions().kick(alice.id())).code(), "M_FORBIDDEN");

    await(room.actions().setPowerLevel(bob.id(), 100));
    // Waits on Bob's side, since his client learns of its new level with its own sync.
    ASSERT_TRUE(eventually([&] { return bob.room(id).permissions().canBan(); }));
    // Level 100 is the usual top, yet still below the creator: Bob may ban others but not kick
    // Alice, while she may kick him.
    EXPECT_FALSE(bob.room(id).permissions().canKick(room.members().get(alice.id())));
    EXPECT_TRUE(room.permissions().canKick(room.members().get(bob.id())));

    await(room.actions().kick(bob.id(), "enough"));
    ASSERT_TRUE(bobBecomes(Membership::leave));
    EXPECT_EQ(room.stateContent(event_type::kMember, bob.raw.id)["reason"].toString(), "enough");
    EXPECT_TRUE(eventually([&] { return bob->rooms().archive().size() == 1; }));
    await(room.actions().ban(bob.id()));
    ASSERT_TRUE(bobBecomes(Membership::ban));
    // Lifting a ban leaves Bob outside the room. He does not become joined again, which is why a
    // new invitation follows.
    await(room.actions().unban(bob.id()));
    ASSERT_TRUE(bobBecomes(Membership::leave));

    await(room.actions().invite(bob.id()));
    // Leaving an invited room declines the invitation, and the room then disappears from Bob's
    // list.
    await(invitation(bob, id).actions().leave());
    EXPECT_TRUE(eventually([&] { return bob->rooms().all().isEmpty(); }));
}

TEST(Spaces, ListTheirChildrenInOrder) {
    const MatrixUser alice;
    const Json via = Json::object({{"via", QStringList{"localhost"}}});
    Room& space = alice.room(await(alice->rooms().create({.name = "Space", .roomType = "m.space"})));
    const RoomId unordered = await(alice->rooms().create({.name = "Unordered"}));
    // Names its parent from the moment it is created; the space's id is the state key of that
    // event.
    const RoomId ordered = await(
        alice->rooms().create({.initialState = {{event_type::kSpaceParent, via, space.id().toString()}}}));
    // Added first and without an "order", so that its place after the other child can only come
    // from sorting.
    await(space.actions().setState(event_type::kSpaceChild, via, unordered.toString()));
    await(space.actions().setState(event_type::kSpaceChild, Json(via).set("order", "a"), ordered.toString()));
    // A child event without "via" counts as a removed child. It must show up neither among the
    // children nor in the hierarchy.
    await(space.actions().setState(event_type::kSpaceChild, Json::object(), "!removed:localhost"));
    alice.sync();

    EXPECT_TRUE(space.isSpace());
    // A space is no place to chat in, so plain messages need level 100 there.
    EXPECT_EQ(space.powerLevels().toSendEvent(event_type::kMessage), 100);
    EXPECT_THAT(space.spaceChildren(), ElementsAre(ordered, unordered));
    EXPECT_THAT(alice.room(ordered).spaceParents(), ElementsAre(space.id()));
    const QList<SpaceEntry> hierarchy = await(alice->rooms().hierarchy(space.id()));
    // The space itself comes first, followed by its two children: 1 + 2 = 3. The test stops here
    // on any other size, because the entries are read by index below.
    ASSERT_EQ(hierarchy.size(), 3);
    EXPECT_EQ(hierarchy[0].children.size(), 2);
    EXPECT_EQ(hierarchy[2].name, "Unordered");
}

using OneRoom = InRoomStepwise;

// Goes through the sources of a name from the weakest to the strongest and back: members, then an
// explicit name, then the alias once that name is gone.
TEST_F(OneRoom, IsNamedAfterItsNameItsAliasOrItsMembers) {
    setNameInRoom(bob, "Bob");
    const RawUser carol = RawUser::create("carol");
    carol.setDisplayName("Carol");
    alice.raw.invite(roomId, carol.id);
    alice.sync();
    // Carol is only invited and counts all the same; Alice's own name is left out.
    EXPECT_EQ(room().displayName(), "Bob, Carol");

    bob.leave(roomId);
    carol.leave(roomId);
    alice.sync();
    // With nobody else left, the name still recalls who was there.
    EXPECT_EQ(room().displayName(), "Empty chat (was Bob, Carol)");

    const QString alias = "#" + uniqueName("a") + ":localhost";
    // The directory must point the alias at the room first, since a server may refuse a canonical
    // alias that does not lead there.
    await(alice->api().put(Path("v3/directory/room/{}", alias), Json::object({{"room_id", roomId}})));
    await(room().actions().setState(event_type::kCanonicalAlias, Json::object({{"alias", alias}})));
    const EventId name =
        await(room().actions().setState(event_type::kName, Json::object({{"name", "Named"}})));
    alice.sync();
    // Name and alias arrived in the same sync, and the name wins.
    EXPECT_EQ(room().displayName(), "Named");
    EXPECT_THAT(await(room().actions().localAliases()), ElementsAre(alias));
    EXPECT_EQ(await(alice->rooms().join(alias)), RoomId(roomId));

    // Redacting empties the name event without removing it. An empty name must count as none, so
    // the alias takes over, also after a restart.
    await(room().actions().redact(name));
    alice.sync();
    EXPECT_EQ(room().displayName(), alias);
    alice.restart();
    EXPECT_EQ(room().displayName(), alias);
}

TEST_F(OneRoom, TakesItsTopicPictureAndAliasFromItsNewestState) {
    const QString alias = "#" + uniqueName("a") + ":localhost";
    await(alice->api().put(Path("v3/directory/room/{}", alias), Json::object({{"room_id", roomId}})));
    alice.raw.setState(roomId, "m.room.canonical_alias", Json::object({{"alias", alias}}));
    alice.raw.setState(roomId, "m.room.avatar", Json::object({{"url", "mxc://localhost/first"}}));
    alice.raw.setState(roomId, "m.room.topic", Json::object({{"topic", "First"}}));
    alice.sync();
    EXPECT_EQ(room().topic(), "First");
    EXPECT_EQ(room().avatarUrl(), QUrl("mxc://localhost/first"));
    EXPECT_EQ(room().canonicalAlias(), alias);

    // Empty content takes the alias away; the former one must not linger.
    alice.raw.setState(roomId, "m.room.canonical_alias", Json::object());
    alice.raw.setState(roomId, "m.room.avatar", Json::object({{"url", "mxc://localhost/second"}}));
    const EventId topic(alice.raw.setState(roomId, "m.room.topic", Json::object({{"topic", "Second"}})));
    alice.sync();
    EXPECT_EQ(room().topic(), "Second");
    EXPECT_EQ(room().avatarUrl(), QUrl("mxc://localhost/second"));
    EXPECT_EQ(room().canonicalAlias(), "");

    // The newest topic event stays the current one even when redacted, so the topic becomes empty
    // and does not fall back to "First".
    await(room().actions().redact(topic));
    alice.sync();
    EXPECT_EQ(room().topic(), "");
    alice.restart();
    EXPECT_EQ(room().topic(), "");
    EXPECT_EQ(room().avatarUrl(), QUrl("mxc://localhost/second"));
    // Loading the full state must not bring the first picture back over the newer one.
    await(room().load());
    EXPECT_EQ(room().avatarUrl(), QUrl("mxc://localhost/second"));
}

TEST_F(OneRoom, KeepsCountsMarkersTagsPinsAndTyping) {
    // Two messages of which only the second mentions Alice: hence 2 notifications and 1 highlight
    // below.
    const EventId hello(bob.sendText(roomId, "hello"));
    const EventId mention(
        bob.send(roomId, "m.room.message",
                 textContent("you!").setAt({"m.mentions", "user_ids"}, QStringList{alice.raw.id})));
    // The timeout is in milliseconds. A full minute keeps Bob typing until both are counted
    // further down.
    bob.request("PUT", "v3/rooms/" + roomId + "/typing/" + bob.id,
                Json::object({{"typing", true}, {"timeout", 60000}}));
    // Bob has read only the first message; his receipt is looked up at that event at the end of
    // the test.
    bob.request("POST", "v3/rooms/" + roomId + "/receipt/m.read/" + hello.toString(),
                Json::object({{"thread_id", "main"}}));
    await(room().actions().addTag(room_tag::kLowPriority));
    await(room().actions().setMarkedUnread(true));
    await(room().actions().setPinnedEvents({hello}));
    alice.sync();
    EXPECT_EQ(room().notificationCount(), 2);
    EXPECT_EQ(room().highlightCount(), 1);
    EXPECT_THAT(room().typingUsers(), ElementsAre(UserId(bob.id)));
    EXPECT_THAT(room().pinnedEvents(), ElementsAre(hello));
    EXPECT_TRUE(room().hasTag(room_tag::kLowPriority) && room().isMarkedUnread());

    // The mention is the newest message, so reading up to it brings the count to 0.
    await(room().actions().markRead(mention, ReceiptVisibility::ownDevicesOnly));
    // A receipt meant for the user's own devices must not carry the public "m.read", which would
    // show the others what Alice has read.
    EXPECT_FALSE(proxy.requests("POST", "/read_markers").last().json()["m.read"].exists());
    await(room().actions().removeTag(room_tag::kLowPriority));
    await(room().actions().setMarkedUnread(false));
    await(room().actions().startTyping(60s));
    alice.sync();
    // Bob is still typing and Alice's own typing is counted too.
    EXPECT_EQ(room().typingUsers().size(), 2);
    await(room().actions().stopTyping());
    await(room().actions().report(hello, "rude"));

    alice.restart();
    // All of this comes from the store: counts, markers and the removal of the tag must have been
    // saved, not just changed in memory.
    EXPECT_EQ(room().notificationCount(), 0);
    EXPECT_EQ(room().fullyReadEventId(), mention);
    EXPECT_EQ(room().receipts().of(alice.id())->eventId, mention);
    EXPECT_FALSE(room().hasTag(room_tag::kLowPriority) || room().isMarkedUnread());
    // Needed before asking for the receipts at an event, where Bob's is expected.
    await(room().load());
    EXPECT_THAT(room().receipts().at(hello), ElementsAre(testing::Field(&Receipt::userId, UserId(bob.id))));
}

TEST_F(OneRoom, FetchesMembersOnceAndNeverOverwritesANewerSync) {
    alice.raw.setState(roomId, "m.room.name", Json::object({{"name", "Named"}}));
    const RawUser carol = RawUser::create("carol");
    alice.raw.invite(roomId, carol.id);
    carol.join(roomId);
    // Together with the limit of 2 below, this keeps the joins and the name out of the timeline of
    // the first sync.
    for (int i = 0; i < 3; ++i) alice.raw.sendText(roomId, "pushes the others out of the first sync");
    proxy.on("GET", "/sync", [](Exchange& exchange) {
        limitSyncs(exchange, 2);
        exchange.forward();
    });
    // A new client for the same account, so it starts with nothing stored. Background syncs are
    // off, because the test has to decide when Carol's leaving becomes known.
    const MatrixUser fresh(alice.raw, {.via = proxy.url(), .syncsInBackground = false});
    RoomMembers& members = fresh.room(roomId).members();
    // Bob has not been delivered as a member, yet the count already says 3: Alice, Bob and Carol.
    EXPECT_FALSE(members.find(UserId(bob.id)));
    EXPECT_EQ(members.joinedCount(), 3);
    EXPECT_EQ(await(members.fetch(UserId(bob.id)))->membership, Membership::join);
    // Somebody unknown gives null, not an error.
    EXPECT_FALSE(await(members.fetch(UserId("@nobody:localhost"))));

    // Carol leaves while the list that still has her is on its way.
    std::function<void()> release;
    // Takes the server's answer but holds it back until `release` is called. The list inside is
    // therefore as old as the moment of forwarding.
    proxy.once("GET", "/members", [&](Exchange& exchange) {
        exchange.forward([&](Answer answer) { release = [&exchange, answer] { exchange.answer(answer); }; });
    });
    auto all = members.fetchAll();
    // Carol may leave only once the answer has been captured; otherwise the list would already
    // lack her and the test would prove nothing.
    ASSERT_TRUE(eventually([&] { return bool(release); }));
    carol.leave(roomId);
    fresh.sync();
    release();
    // Alice and Bob. The late list still has Carol as joined, but the sync that came in between is
    // newer and must win.
    EXPECT_EQ(await(std::move(all)).size(), 2);
    // Answered from what is already known, as the count of one request below confirms. `value(0)`
    // gives an empty member for an empty list, so a failure stays a failed comparison.
    EXPECT_EQ(await(members.fetchAll({Membership::leave})).value(0).id, UserId(carol.id));
    EXPECT_EQ(proxy.count("GET", "/members"), 1);
}

TEST_F(OneRoom, MentionsTellNamesakesApart) {
    setNameInRoom(bob, "Kim Lee");
    alice.sync();
    // While the name is unique, the mention needs nothing but the name.
    EXPECT_EQ(room().members().mentionOf(UserId(bob.id)), "@[Kim Lee]");

    setNameInRoom(alice.raw, "Kim Lee");
    alice.sync();
    // Now that two members share the name, each mention has to lead back to its own user. How the
    // two are told apart is left open here.
    for (const UserId& user : {alice.id(), UserId(bob.id)}) {
        EXPECT_EQ(room().members().resolveMention(room().members().mentionOf(user)), user);
    }
}

TEST_F(OneRoom, StaysEncryptedAndNeverSendsInTheClear) {
    await(room().actions().enableEncryption());
    // No sync has run since encryption was turned on, so the refusal must rest on the call itself,
    // not on the state event coming back.
    EXPECT_THROW(await(room().outbox().sendMessage(textContent("quicker than the sync"))), Error);
    EXPECT_THROW(await(room().actions().enableEncryption()), Error);

    // Newer state without an algorithm must not turn encryption off again, or anyone able to set
    // it could make the client send in the clear.
    alice.raw.setState(roomId, "m.room.encryption", Json::object());
    bob.send(roomId, "m.room.encrypted",
             Json::object({{"algorithm", "m.megolm.v1.aes-sha2"}, {"session_id", "s"}}));
    alice.sync();
    // The knowledge that the room is encrypted has to survive a restart as well.
    alice.restart();
    EXPECT_THROW(await(room().outbox().sendFile({.name = "a.txt", .bytes = "secret"})), Error);
    // Refusing with an error is not enough: no message and no file may have been sent through the
    // proxy at all.
    EXPECT_EQ(proxy.count("*", "/send/|/upload"), 0);
    EXPECT_TRUE(room().summary().lastEvent->isUndecryptable());
}

TEST_F(OneRoom, IgnoringHidesWhatWasStoredAndUnignoringBringsItBack) {
    bob.sendText(roomId, "from Bob");
    alice.raw.sendText(roomId, "from Alice");
    const RoomId invited(bob.createRoom(Json::object({{"invite", QStringList{alice.raw.id}}})));
    alice.sync();
    const auto timeline = await(room().openTimeline());
    const TimelineMirror mirror(*timeline);
    // From here on the test calls no sync itself, so the changes it waits for have to arrive in
    // the background.
    alice->sync().setBackgroundSync(true);

    // Without "@" and a server name this is no valid user id, and it must not end up in the list.
    EXPECT_THROW(await(alice->users().ignore(UserId("bob"))), Error);
    await(alice->users().ignore(UserId(bob.id)));
    EXPECT_THAT(alice->users().ignored(), ElementsAre(UserId(bob.id)));
    // The timeline was open before and has Bob's message in it, so ignoring must also hide what is
    // already shown.
    EXPECT_TRUE(eventually([&] { return bodies(*timeline) == QStringList{"from Alice"}; }));
    // Ignoring Bob also turns down the invitation he had sent.
    EXPECT_EQ(alice->room(invited)->membership(), Membership::leave);

    // Sent while Bob is ignored. It must appear after unignoring, in its place behind the older
    // messages, together with the one that was hidden.
    bob.sendText(roomId, "unheard");
    await(alice->users().unignore(UserId(bob.id)));
    EXPECT_TRUE(
        eventually([&] { return bodies(*timeline) == QStringList{"from Bob", "from Alice", "unheard"}; }));
    EXPECT_FALSE(alice->users().isIgnored(UserId(bob.id)));
}

}  // namespace
}  // namespace ostrel::matrix
