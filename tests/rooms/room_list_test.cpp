/*
 * Drives the chat list in a running app against a real homeserver: previews, invitations, chips,
 * search, menus, swipes, keyboard, calls and the way that rows come in. Tests set up rooms through
 * the fixture's users, act through the window, and then read the result from the list model, the
 * router or the requests that the proxy counted. Since changes come back through sync, most
 * expectations poll until they hold. The tests near the end skip the server and apply updates
 * straight to the client's rooms, and compare the model with a list built afresh.
 */
#include <QBuffer>
#include <QRandomGenerator>
#include <QTest>

#include "core/l10n/locale_controller.h"
#include "core/matrix/accounts.h"
#include "core/matrix/catch_up.h"
#include "core/notifications/notification_service.h"
#include "core/prefs/effects_prefs.h"
#include "core/prefs/room_levels.h"
#include "core/router/locations.h"
#include "core/router/router.h"
#include "core/theme/theme_controller.h"
#include "features/call/rtc/call_member.h"
#include "features/rooms/model/room_index.h"
#include "features/rooms/model/room_list_model.h"
#include "features/rooms/room_row.h"
#include "matrix/crypto/crypto.h"
#include "matrix/rooms/rooms.h"
#include "matrix/session/auth.h"
#include "matrix/sync/sync_update.h"
#include "matrix/timeline/outbox.h"
#include "room_list_fixture.h"
#include "support/matrix_user.h"
#include "window/fake_ports.h"

namespace ostrel::test {
namespace {

using matrix::RoomId;

// Reads the rows from the model behind the view rather than from the tiles, so that a row scrolled
// out of sight counts as well.
class RoomList : public RoomListFixture {
protected:
    /// Without the card that asks for notifications, which would move the list.
    void start() {
        app.start();
        app.get(notificationServiceProvider).decline(app.client());
        app->waitUntilGone("Notifications are off");
    }

    // Looked up anew on each call instead of being kept, since a test may have the page rebuilt in
    // between.
    QQuickItem& list() { return app->waitFor("Chat list"); }
    RoomListModel& model() {
        return dynamic_cast<RoomListModel&>(*list().property("model").value<QObject*>());
    }
    // Section headings are rows too: with a favourite in the list, row 0 is "Favourites" and row 1
    // the first room.
    RoomRowData row(int index) {
        return model().data(model().index(index), RoomListModel::kRowRole).value<RoomRowData>();
    }

    QStringList titles() {
        QStringList titles;
        // An empty page has no list, and model() would wait for one, so its presence is checked
        // before each row and the result is then empty.
        for (int i = 0; app->shows("Chat list") && i < model().rowCount(); ++i) titles.append(row(i).title);
        return titles;
    }

    // Passes as soon as the titles match once. To show that a list stays as it was, a test must
    // first wait for the event that could have changed it.
    void expectList(const QStringList& expected) {
        EXPECT_TRUE(eventually([&] { return titles() == expected; })) << titles().join(", ").toStdString();
    }

    void fromMenu(const QString& room, const QString& entry) {
        app->click(room, Qt::RightButton);
        app->click(entry);
    }

    void swipe(const QString& room, int distance) {
        // A swipe to the right starts at x 30 and one to the left at 330, so 300 pixels take
        // either to the other's start.
        const QPoint from(distance > 0 ? 30 : 330, app->centreOf(room).y());
        app->drag(from, from + QPoint(distance, 0));
    }

    QString location() { return app.get(routerProvider).location(); }

    /// A joined room "Many N" whose last message came `time` after 2001, before those of the server's rooms.
    matrix::RoomUpdate manyUpdate(int room, qint64 time, bool isFavourite = false) {
        constexpr qint64 kEarlier = 1'000'000'000'000;
        // The number alone makes the id, so a second update with the same number changes that room
        // instead of adding one.
        const RoomId id("!many" + QString::number(room));
        const auto event = [&](QString type, std::optional<QString> stateKey, Json content) {
            return std::make_shared<matrix::Event>(
                matrix::Event{.id = matrix::EventId("$" + type + id.toString()),
                              .roomId = id,
                              .sender = matrix::UserId(kim.id),
                              .type = std::move(type),
                              .stateKey = std::move(stateKey),
                              .originServerTs = kEarlier + time,
                              .content = std::move(content)});
        };
        const auto message = event("m.room.message", std::nullopt, textContent("x"));
        matrix::RoomUpdate update{
            .roomId = id,
            .summary = {{.membership = matrix::Membership::join, .lastEvent = message}},
            .state = {event("m.room.name", "", Json::object({{"name", "Many " + QString::number(room)}}))}};
        if (isFavourite)
            update.accountData.insert("m.tag", Json().setAt({"tags", "m.favourite"}, Json::object()));
        return update;
    }

    /// Each line in the list's order.
    std::vector<ListLine> wholeList() {
        // Built in one go with the model's own rules, this is the yardstick for the rows that the
        // model puts together step by step.
        return buildRoomSections(app.get(roomsProvider).rooms(), model().rules());
    }
};

TEST_F(RoomList, ANewMessageMovesItsRoomUpWithPreviewAndBadge) {
    const QString older = sharedRoom("Older");
    sharedRoom("Newer");
    start();
    expectList({"Newer", "Older"});

    // The last message gives the preview, without its asterisks, and both together give the badge
    // of 2.
    kim.sendText(older, "Lunch?");
    kim.sendText(older, "**Now**");
    app->waitFor("Kim: Now");
    app->waitFor("2");
    expectList({"Older", "Newer"});
    // The titles come from the model; the positions show that the tiles are drawn in that order
    // too.
    EXPECT_LT(app->centreOf("Older").y(), app->centreOf("Newer").y());

    app->click("Older");
    EXPECT_EQ(location(), roomLocation(RoomId(older)));
}

TEST_F(RoomList, AnEncryptedMessageIsPreviewedInTheClear) {
    start();
    // Kim logs in a second time with a client that has encryption, and this client writes the
    // message.
    const MatrixUser sender(kim.loginAgain(), {.configure = [](matrix::ClientConfig& config) {
                                config.makeEncryption = matrix::Crypto::create;
                            }});
    const QString secret = kim.createEncryptedRoom({app.user.id});
    kim.setState(secret, "m.room.name", Json::object({{"name", "Secret"}}));
    app.user.join(secret);
    // Created last, Plain stands on top, so the message has a place to move Secret up to.
    ownRoom("Plain");
    expectList({"Plain", "Secret"});

    // Until the sending client knows that the room is encrypted, it has no reason to encrypt the
    // message.
    ASSERT_TRUE(eventually([&] { return sender.room(secret).isEncrypted(); }));
    await(sender.room(secret).outbox().sendMessage(textContent("Psst")));
    app->waitFor("Kim: Psst");
    expectList({"Secret", "Plain"});
    EXPECT_TRUE(row(0).encrypted);
    EXPECT_EQ(row(0).unreadCount, 1);
}

TEST_F(RoomList, InvitationsAreAcceptedOnceOrDeclined) {
    start();
    invitation("Spam");
    app->waitFor("Kim invited you");
    // Only the first request fails. The invitation must survive that, since the second click needs
    // its button again.
    proxy.once("POST", "/leave", script::matrixError(403, "M_FORBIDDEN"));
    app->click("Decline");
    app->waitFor("Scripted failure");
    app->click("Decline");
    app->waitFor("Declined Spam");
    app->waitFor("No chats yet");

    const QString party = invitation("Party");
    QPointer<Exchange> join;
    // The exchange is kept but not forwarded, so the join hangs and the card can be looked at
    // meanwhile. The double click must then end in a single request, counted below.
    proxy.on("POST", "/join", [&](Exchange& exchange) { join = &exchange; });
    app->doubleClick("Accept");
    ASSERT_TRUE(eventually([&] { return !join.isNull(); }));
    EXPECT_FALSE(app->waitFor("Decline").isEnabled());
    join->forward();
    app->waitFor("Joined Party");
    expectList({"Party"});
    EXPECT_EQ(location(), roomLocation(RoomId(party)));
    EXPECT_EQ(proxy.count("POST", "/join"), 1);
}

TEST_F(RoomList, EachChipNarrowsTheList) {
    const QString bridged = ownRoom("Bridged");
    // This state event is what puts the room under the Signal chip.
    app.user.setState(bridged, "m.bridge", Json::object({{"protocol", Json::object({{"id", "signal"}})}}),
                      "x");
    const QString old = sharedRoom("Old");
    tag(old, "m.lowpriority");
    // Leaves an unread message in an archived room. It must not appear under Unread, but
    // archivedUnreadCount has to count it.
    kim.sendText(old, "Still there?");
    tag(ownRoom("Star"), "m.favourite");
    const QString space = app.user.createRoom(
        Json::object({{"name", "Work"}, {"creation_content", Json::object({{"type", "m.space"}})}}));
    app.user.setState(space, "m.space.child", Json::object({{"via", QStringList{"localhost"}}}), bridged);
    kim.sendText(directChat(), "Hi");
    start();
    app.restart();  // what the filters need must also come back from the store

    const std::pair<QString, QStringList> cases[] = {{"Signal", {"Bridged"}},
                                                     {"Unread", {"Kim"}},
                                                     {"People", {"Kim"}},
                                                     {"Rooms", {"Favourites", "Star", "Rooms", "Bridged"}},
                                                     {"Archived", {"Archived", "Old"}},
                                                     {"Favourites", {"Favourites", "Star"}}};
    app->resize({880, 720});
    for (const auto& [chip, expected] : cases) {
        // Each case starts from the same chip, so none profits from the one before. For the Unread
        // case this is a second click on the same chip, which must not switch it off.
        app->click("Unread");
        expectList({"Kim"});
        app->click(chip);
        expectList(expected);
    }
    // No room comes from WhatsApp, so there is no chip for it.
    EXPECT_FALSE(app->shows("WhatsApp"));
    EXPECT_EQ(app.get(roomsProvider).archivedUnreadCount(), 1);

    // The spaces sit behind a chip of their own, which first has to be opened to pick one.
    app->click("Space");
    app->click("Work");
    expectList({"Bridged"});
    EXPECT_EQ(row(0).spaceLabels, QStringList{"Work"});
}

TEST_F(RoomList, TheWheelScrollsTheChipsThatDoNotFit) {
    ownRoom("Mine");
    start();
    // Where a chip stands, without scrolling it into view.
    const auto left = [&](const QString& chip) { return app->waitFor(chip).mapToScene(QPointF()).x(); };
    // The wide window and the narrow one lay the page out differently, and the chips have to
    // overflow in both.
    for (const int width : {1280, 360}) {
        SCOPED_TRACE(width);
        app->resize({width, 720});
        const qreal all = left("All");
        const qreal space = left("Space");
        const qreal edge = left("Chat list") + app->waitFor("Chat list").width();
        // Without a chip beyond the right edge there would be nothing to scroll, and the checks
        // below would mean nothing.
        ASSERT_GT(space, edge);

        app->scroll(app->centreOf("All"), -3);
        EXPECT_TRUE(eventually([&] { return left("Space") < space; }));
        EXPECT_LT(left("All"), all);
        // Going back 10 steps after 3 forward overshoots on purpose: the chips must stop exactly
        // where they began. The pointer is 4 pixels left of a chip, as the gaps have to take the
        // wheel too.
        app->scroll(QPoint(left("Rooms") - 4, app->centreOf("Rooms").y()), 10);  // between two chips
        EXPECT_TRUE(eventually([&] { return left("All") == all; }));
    }
}

TEST_F(RoomList, TheSearchFieldFiltersOnlyWhileItIsThere) {
    ownRoom("Müller");
    ownRoom("Other");
    start();
    app->click("Search");
    // Finds "Müller" although the name folds to "mueller", one letter longer than what was typed.
    app->type("muller");
    expectList({"Müller"});
    app->type("xyz");
    app->waitFor("No matches");
    app->click("Close search");
    expectList({"Other", "Müller"});

    app->click("Search");
    app->type("other");
    expectList({"Other"});
    // Takes the search field away without a click on "Close search". The filter must not outlive
    // the field, or rooms would be missing with nothing on screen to say why.
    app.get(routerProvider).rebuild();
    expectList({"Other", "Müller"});
}

TEST_F(RoomList, TheMenuFavouritesArchivesAndLeaves) {
    ownRoom("Team");
    start();
    // The failed request must leave the room where it was. The message is waited for first,
    // because the list also looks like this before the answer.
    proxy.once("PUT", "/tags/", script::matrixError(403, "M_FORBIDDEN"));
    fromMenu("Team", "Add to favourites");
    app->waitFor("Scripted failure");
    expectList({"Team"});

    fromMenu("Team", "Add to favourites");
    expectList({"Favourites", "Team"});
    fromMenu("Team", "Remove from favourites");
    expectList({"Team"});

    fromMenu("Team", "Archive");
    app->waitFor("Chat archived — find it under Archived");
    app->waitFor("No chats yet");
    // At this width the menu comes as a sheet, whose entries carry the subtitle clicked below.
    app->resize({899, 720});
    app->click("Archived");
    fromMenu("Team", "Back in the main chat list");  // only the sheet has subtitles
    app->waitFor("Nothing archived");
    app->click("All");

    fromMenu("Team", "Leave room");
    app->click("Cancel");
    EXPECT_EQ(proxy.count("POST", "/leave"), 0);
    // The next right click has to reach the row, so the question must have left the screen first.
    app->waitUntilGone("Leave Team?");
    fromMenu("Team", "Leave room");
    app->click("Leave");
    app->waitFor("Left Team");
    app->waitFor("No chats yet");
}

TEST_F(RoomList, MarkingReadHonoursThePreferenceAndClearsTheFlag) {
    const QString room = sharedRoom("Team");
    const auto isPublic = [&] {
        // Only a receipt that others may see carries m.read; a private one leaves the field out.
        // The last request is the one that counts.
        return proxy.requests("POST", "/read_markers").last().json()["m.read"].exists();
    };
    // The row reads as read before the marker has reached the server.
    const auto markRead = [&] {
        // Without an unread row first, the wait for 0 further down would pass before anything was
        // done.
        ASSERT_TRUE(eventually([&] { return row(0).unreadCount == 1; }));
        // Counted before the click, so that exactly one more request is expected, whichever call
        // of markRead this is.
        const int sent = proxy.count("POST", "/read_markers");
        fromMenu("Team", "Mark as read");
        ASSERT_TRUE(eventually([&] { return row(0).unreadCount == 0; }));
        ASSERT_TRUE(eventually([&] { return proxy.count("POST", "/read_markers") == sent + 1; }));
    };
    start();
    kim.sendText(room, "One");
    markRead();
    EXPECT_TRUE(isPublic());

    app.get(chatPrefsProvider).setSendReadReceipts(false);
    // The flag makes the row unread without any new message, so marking it as read has to clear
    // the flag as well.
    app.user.request("PUT", "v3/user/" + app.user.id + "/rooms/" + room + "/account_data/m.marked_unread",
                     Json::object({{"unread", true}}));
    markRead();
    EXPECT_FALSE(isPublic());

    app.get(chatPrefsProvider).setSendReadReceipts(true);
    // Ghost sends a marker too, the third after the two of markRead, and keeps it private even
    // though receipts are switched on again.
    fromMenu("Team", "Notifications: All messages");
    app->click("Ghost");
    app->waitFor("Hidden. Find it again under Settings → Hidden chats");
    app->waitFor("No chats yet");
    EXPECT_EQ(proxy.count("POST", "/read_markers"), 3);
    EXPECT_FALSE(isPublic());
}

TEST_F(RoomList, MutesForAPeriodOrUntilAPickedMoment) {
    const QString id = ownRoom("Team");
    start();
    const auto mutedUntil = [&] { return app.get(roomLevelsProvider).mutedUntil(app.room(id)); };
    // The calendar opens on today, and each press of the right arrow goes one day on. The time is
    // set to midnight, so 0 days ahead has passed already and 1 is the coming midnight.
    const auto pick = [&](const QString& level, int daysAhead) {
        fromMenu("Team", "Notifications: " + level);
        app->click("Muted");
        app->click("Pick a date and time");
        app->waitFor("Select date");
        for (int i = 0; i < daysAhead; ++i) app->press(Qt::Key_Right);
        app->press(Qt::Key_Return);
        app->fill("Hour", "0");
        app->fill("Minute", "00");
        app->press(Qt::Key_Return);
    };
    pick("All messages", 0);
    app->waitFor("That moment has passed. Pick a later one.");
    EXPECT_FALSE(row(0).muted);

    pick("All messages", 1);
    // Just after midnight "For 1 day" ends at the same minute, and the closing sheet says so too.
    EXPECT_TRUE(eventually([&] { return mutedUntil() == QDate::currentDate().addDays(1).startOfDay(); }));
    app->waitFor("Muted until tomorrow at 00:00");
    EXPECT_TRUE(row(0).muted);

    fromMenu("Team", "Notifications: Muted");
    app->click("Currently on — Muted until tomorrow at 00:00");
    app->click("For 1 week");
    // The moment picked before lies at most a day ahead, so more than 6 days can only come from
    // the new choice. The exact 7 days would depend on how long the test takes.
    EXPECT_TRUE(eventually([&] { return mutedUntil() > QDateTime::currentDateTime().addDays(6); }));

    // The left action is the one that a drag to the right sets off. On a muted room it takes the
    // muting away.
    app.get(chatPrefsProvider).setSwipeActionLeft(RoomSwipeAction::mute);
    swipe("Team", 300);
    app->waitFor("All messages will notify");
    EXPECT_EQ(mutedUntil(), std::nullopt);
}

TEST_F(RoomList, ASwipeCountsOnlyWhenItGoesFar) {
    ownRoom("Team");
    start();
    // Half the way is too short. Had it counted, it would have archived the room with a tag
    // request of its own, and the count of 1 below would be 2.
    swipe("Team", -150);
    swipe("Team", 300);
    expectList({"Favourites", "Team"});
    EXPECT_EQ(proxy.count("PUT", "/tags/"), 1);
    // A drag must not count as a click on the row either, which would have opened the room.
    EXPECT_EQ(location(), kRoomsLocation);
    swipe("Team", -300);
    app->waitFor("No chats yet");
}

TEST_F(RoomList, ASwipeToLeaveHoldsTheRowAsideUntilTheQuestionIsAnswered) {
    ownRoom("Team");
    start();
    // The right action belongs to a drag to the left, hence the negative distance below.
    app.get(chatPrefsProvider).setSwipeActionRight(RoomSwipeAction::leave);
    // Where the tile stands, also while the question keeps the list from being used.
    const auto left = [&] {
        const QQuickItem* tile = app->find("Team");
        return tile ? tile->mapToScene({0, 0}).x() : -1000;
    };
    const qreal home = left();
    swipe("Team", -300);
    app->waitFor("Leave Team?");
    // Further than the 300 pixels of the drag: the row has moved on by itself and stays there.
    EXPECT_TRUE(eventually([&] { return left() < home - 300; }));
    app->screenshot("rooms-swipe-leave");
    app->click("Cancel");
    // Compared exactly, since the row has to come to rest in its old place and not just near it.
    EXPECT_TRUE(eventually([&] { return left() == home; }));
    EXPECT_EQ(proxy.count("POST", "/leave"), 0);
    expectList({"Team"});
}

TEST_F(RoomList, CreatesAndJoinsRooms) {
    start();
    app->click("New chat");
    app->click("New room");
    // Blanks alone are no name, so the button stays off. Blanks around a name are cut, as "Created
    // Club" shows.
    app->fill("Name", "  ");
    EXPECT_FALSE(app->waitFor("Create").isEnabled());
    app->fill("Name", " Club ");
    app->fill("Topic (optional)", "Books");
    app->click("End-to-end encrypted");
    // Going public makes encryption unavailable. Going back has to restore the earlier choice,
    // which the created room proves by being encrypted.
    app->click("Public");
    app->waitFor("Not available for public rooms");
    app->click("Public");
    app->click("Create");
    app->waitFor("Created Club");
    const matrix::Room& club = *app.client().rooms().all().first();
    EXPECT_TRUE(club.isEncrypted());
    EXPECT_EQ(club.topic(), "Books");
    EXPECT_EQ(location(), roomLocation(club.id()));

    // The homeserver is shared, so a fixed alias could already be taken.
    const QString alias = uniqueName("open");
    const auto join = [&] {
        app->click("New chat");
        app->click("Join by address");
        app->fill("#room:matrix.org", '#' + alias + ":localhost");
        app->press(Qt::Key_Return);
    };
    // Tried before the room exists, to see the failure. The same address must then work once Kim
    // has created the room.
    join();
    app->waitForPart("not found");
    const QString open = kim.createRoom(
        Json::object({{"name", "Open"}, {"preset", "public_chat"}, {"room_alias_name", alias}}));
    join();
    EXPECT_TRUE(eventually([&] { return location() == roomLocation(RoomId(open)); }));
}

TEST_F(RoomList, SelectionAndScrollPositionStayWhileItReorders) {
    QStringList rooms;
    for (int i = 0; i < 20; ++i) rooms.append(ownRoom("Room " + QString::number(i)));
    start();
    app.get(effectsPrefsProvider).setReduceMotion(true);  // so that the wheel does not glide
    // Moves away from the top, where the list would follow the newcomer instead of holding its
    // place.
    app->scroll(app->centreOf("Room 17"), -5);
    app->click("Room 9");
    const QPoint place = app->centreOf("Room 10");

    // Rooms 0 and 1 come up from below Room 10 and add a line above it, which the scroll position
    // has to make up for. Room 18 only changes places above it.
    for (const int moved : {0, 18, 1}) {
        app.user.sendText(rooms[moved], "Up");
        ASSERT_TRUE(eventually([&] { return row(0).roomId == rooms[moved]; }));
        EXPECT_EQ(app->centreOf("Room 10"), place) << moved;
    }
    EXPECT_EQ(location(), roomLocation(RoomId(rooms[9])));
    EXPECT_EQ(list().property("selectedRoomId"), rooms[9]);

    // At the very top, the newcomer is what the user wants to see.
    app->scroll(place, 30);
    // Room 1 was the last to move up, so it stands first.
    const QPoint top = app->centreOf("Room 1");
    app.user.sendText(rooms[2], "Up");
    ASSERT_TRUE(eventually([&] { return row(0).roomId == rooms[2]; }));
    EXPECT_EQ(app->centreOf("Room 2"), top);
}

TEST_F(RoomList, WorksByKeyboard) {
    const QString last = ownRoom("Last");
    tag(ownRoom("First"), "m.favourite");
    start();
    // Tab passes other controls first. The limit of 30 turns a list that never gets the focus into
    // a failure instead of an endless loop.
    for (int i = 0; i < 30 && !list().hasActiveFocus(); ++i) app->press(Qt::Key_Tab);
    app->press(Qt::Key_Menu);
    // The menu offers this entry for a favourite, so the focus began on First and not on the
    // heading above it.
    app->waitFor("Remove from favourites");
    app->press(Qt::Key_Escape);
    // One press is enough to get from First to Last, although the heading of the next section lies
    // between them.
    app->press(Qt::Key_Down);
    app->press(Qt::Key_Return);
    EXPECT_EQ(location(), roomLocation(RoomId(last)));
}

TEST_F(RoomList, ShowsPlaceholdersUntilTheFirstSyncAndFollowsTheAccount) {
    ownRoom("Mine");
    kim.createRoom(Json::object({{"name", "Hers"}}));
    start();
    const QString firstSlot = app.client().name();

    QPointer<Exchange> heldSync;
    proxy.on("GET", "/sync", [&](Exchange& exchange) {
        // A sync with a since token continues an earlier one and passes. Only a first sync is
        // held, which keeps the new account without its rooms for as long as the test wants.
        if (!exchange.request.query("since").isEmpty()) return exchange.forward();
        heldSync = &exchange;
    });
    await(app.get(accountsProvider).add());
    await(app.client().auth().checkHomeserver(proxy.url()));
    await(app.client().auth().loginWithPassword(kim.name, kim.password));
    app->waitFor("Setting up your chats…");
    app->screenshot("rooms-loading");
    ASSERT_TRUE(eventually([&] { return !heldSync.isNull(); }));
    // Not knowing the rooms yet is not the same as having none.
    EXPECT_FALSE(app->shows("No chats yet"));
    heldSync->forward();
    expectList({"Hers"});

    // Back in the first account, its own rooms must be there again and Kim's gone.
    await(app.get(accountsProvider).select(firstSlot));
    expectList({"Mine"});
}

TEST_F(RoomList, TheCatchUpCardTakesThePlaceOfTheReconnectBanner) {
    start();
    // The banner comes once syncs have failed one after another, so no answer from before the outage is still
    // being stored, which would end the card below as up to date.
    proxy.goDown();
    app->waitFor("Reconnect now");
    // Started while the server is down, so it can only end as paused, which brings the card.
    app.get(catchUpProvider).retry();
    app->waitFor("Catching up paused");
    EXPECT_FALSE(app->shows("Reconnect now"));

    // Retried while the server is still away, since the sync that gets through ends the card by itself.
    app->centreOf("All");
    app->click("Retry");
    proxy.goUp();
    app->waitFor("You're up to date");
}

/// The chat list with the ports of calls and reports inert until a test installs them.
class RoomListWithPorts : public RoomListFixture {
protected:
    // The base is built before calls and reports, which the preparation reads through this, so it
    // must not run before the whole fixture exists.
    RoomListWithPorts()
        : RoomListFixture([this](ProviderScope& scope) {
              scope.override(callPortProvider, calls);
              scope.override(reportPortProvider, reports);
          }) {}

    void start() {
        app.start();
        app.get(notificationServiceProvider).decline(app.client());
        app->waitUntilGone("Notifications are off");
    }

    // Held by the fixture as well as by the app, so a test can install a port while the app runs
    // and read afterwards what arrived there.
    const std::shared_ptr<FakeCalls> calls = std::make_shared<FakeCalls>();
    const std::shared_ptr<FakeReports> reports = std::make_shared<FakeReports>();
};

TEST_F(RoomListWithPorts, VoiceChannelsCallsAndReportsShowOnceTheirPortsAreInstalled) {
    // The room type in the creation content is what makes this a voice channel.
    const QString lounge = app.user.createRoom(
        Json::object({{"name", "Lounge"}}).setAt({"creation_content", "type"}, "org.matrix.msc3417.call"));
    ownRoom("Team");
    start();
    // Both rows are waited for, so the two missing texts below are not just late.
    app->waitFor("Voice channel");
    app->waitFor("Team");
    EXPECT_FALSE(app->shows("Call in progress"));
    EXPECT_FALSE(app->shows("Report a problem"));

    // Installed after the start on purpose: the page has to take notice of a port that appears
    // while it is shown.
    calls->install();
    reports->install();
    app->waitFor("Call in progress");
    app->click("Report a problem");
    EXPECT_EQ(reports->reports, 1);

    app->click("Lounge");
    EXPECT_EQ(calls->joined, QList{RoomId(lounge)});
    // Pressed without a release, because the sheet opens on a long press. Waiting for its text
    // keeps the button down long enough; the release follows after.
    QTest::mousePress(&app->window(), Qt::LeftButton, {}, app->centreOf("Lounge"));
    app->waitFor("Joins with the microphone on");
    QTest::mouseRelease(&app->window(), Qt::LeftButton);
    app->click("Mute my microphone when I join");
    EXPECT_TRUE(eventually([&] { return calls->autoMuted; }));
}

TEST_F(RoomListWithPorts, AVoiceChannelOpensAsAChatWhileCallsAreInert) {
    const QString lounge = app.user.createRoom(
        Json::object({{"name", "Lounge"}}).setAt({"creation_content", "type"}, "org.matrix.msc3417.call"));
    start();
    app->click("Lounge");
    // The location may carry more after the room, so only its beginning is compared.
    EXPECT_TRUE(eventually(
        [&] { return app.get(routerProvider).location().startsWith(roomLocation(RoomId(lounge))); }));
    EXPECT_TRUE(calls->joined.isEmpty());
}

TEST_F(RoomList, ACallShowsUntilItsLastMembershipRunsOutWithoutALeave) {
    const QString team = ownRoom("Team");
    // A phone that joined almost four hours ago and then went quiet.
    const qint64 joined = QDateTime::currentMSecsSinceEpoch() - call::kMembershipExpiryMs + 20'000;
    // The membership has 20 seconds left at this point: enough for the app to start and show the
    // call, and little enough for the test to see it end.
    app.user.setState(
        team, QString::fromLatin1(call::kCallMemberType),
        call::buildMembershipContent(joined, "PHONE", call::kMembershipExpiryMs, {"https://sfu.example.org"},
                                     RoomId(team), matrix::UserId(app.user.id), false),
        '_' + app.user.id + "_PHONE_m.call");
    start();
    app->waitFor("Call in progress");
    EXPECT_TRUE(row(0).callActive);
    app->waitUntilGone("Call in progress");
    EXPECT_FALSE(row(0).callActive) << "no sync brings the expiry";
}

/// The model finds a changed room's place by itself; whatever happens, that must be where a fresh list has
/// it.
TEST_F(RoomList, FollowsRandomChangesLikeAFreshList) {
    ownRoom("Seed");
    start();
    // With unread rooms first, the random notification counts affect the order as well.
    app.get(chatPrefsProvider).setSortMode(SortMode::unreadFirst);
    // A fixed seed repeats the same steps in each run, so the step printed by a failure can be
    // reached again.
    QRandomGenerator random(7);
    for (int step = 0; step < 400; ++step) {
        using enum matrix::Membership;
        // Only 8 rooms and 5 different times, so that the same room changes often and equal times
        // are common.
        const RoomId id("!room" + QString::number(random.bounded(8)));
        const auto message =
            std::make_shared<matrix::Event>(matrix::Event{.roomId = id,
                                                          .sender = matrix::UserId(kim.id),
                                                          .type = "m.room.message",
                                                          .originServerTs = random.bounded(5),
                                                          .content = textContent("x")});
        const QString tag = QStringList{"m.favourite", "m.lowpriority", "a", "b"}[random.bounded(4)];
        await(app.client().rooms().apply({{
            .roomId = id,
            .summary = {{.membership = std::array{join, join, join, invite, leave}[random.bounded(5)],
                         .notificationCount = random.bounded(2),
                         .lastEvent = message}},
            .accountData = {{"m.tag", Json::object({{"tags", Json::object({{tag, Json::object()}})}})}},
        }}));
        // Compared at once and after each step, without polling: the model must be up to date when
        // apply is done, and a slip that a later step would hide still shows.
        const auto fresh = buildRoomSections(app.get(roomsProvider).rooms(), model().rules());
        ASSERT_TRUE(std::ranges::equal(model().rows(), fresh)) << step;
    }
}

/// As after the first sync of a large account, which brings its rooms in the list's order: the first page
/// comes a few lines a frame, and the rest below it, so that nothing shown moves.
TEST_F(RoomList, ManyRoomsInTheListsOrderComeAFewLinesAFrameAndOnlyBelowWhatIsShown) {
    tag(ownRoom("Seed"), "m.favourite");
    start();
    expectList({"Favourites", "Seed"});
    constexpr int kRooms = 300;
    // A favourite older than Seed, so it belongs right below it, ahead of the ordinary rooms.
    QList<matrix::RoomUpdate> updates{manyUpdate(kRooms, 0, true)};
    // Room 0 gets the time 300 and room 299 the time 1, which puts the newest first, as the list
    // has them.
    for (int room = 0; room < kRooms; ++room) updates.append(manyUpdate(room, kRooms - room));

    int largestFirstStep = 0;
    bool appendsOnly = true;
    // The signal comes after the rows are in, so rowCount already includes them. With 2 rows shown
    // and 3 appended, first is 2, last is 4 and the count 5; an insertion higher up would end
    // short of the count.
    const auto watching = QObject::connect(
        &model(), &QAbstractItemModel::rowsInserted, &model(), [&](const QModelIndex&, int first, int last) {
            // The first page, up to the last step that completes it.
            if (first < 8) largestFirstStep = std::max(largestFirstStep, last - first + 1);
            appendsOnly = appendsOnly && last + 1 == model().rowCount();
        });
    await(app.client().rooms().apply(updates));
    // Apply returns before the last lines are in, so the model is asked until none is left to
    // come.
    ASSERT_TRUE(eventually([&] { return model().comingCount() == 0; }));
    QObject::disconnect(watching);
    EXPECT_TRUE(std::ranges::equal(model().rows(), wholeList()));
    EXPECT_EQ(row(1).title, "Seed");
    EXPECT_EQ(row(2).title, QString("Many %1").arg(kRooms));
    EXPECT_TRUE(appendsOnly) << "each line came below those before it";
    EXPECT_LE(largestFirstStep, 4);
}

/// Rooms out of order still end up each in its place, and one that changes meanwhile in its newest one.
TEST_F(RoomList, ManyRoomsInAnyOrderEndUpInTheirPlacesWithTheirNewestState) {
    ownRoom("Seed");
    start();
    expectList({"Seed"});
    constexpr int kRooms = 300;
    QList<matrix::RoomUpdate> updates;
    // 7919 and 300 share no factor, so each room gets a time of its own between 1 and 300, in a
    // scattered order: room 0 gets 1, room 1 gets 120, room 2 gets 239.
    for (int room = 0; room < kRooms; ++room) updates.append(manyUpdate(room, (room * 7919) % kRooms + 1));
    // The room at the bottom becomes the newest.
    updates.append(manyUpdate(0, 2 * kRooms));
    // Has to be measured while the changes arrive, since nothing is left to come at the end.
    std::size_t mostComing = 0;
    const auto watching = QObject::connect(&app.client().rooms(), &matrix::Rooms::roomChanged, &model(),
                                           [&] { mostComing = std::max(mostComing, model().comingCount()); });
    await(app.client().rooms().apply(updates));
    QObject::disconnect(watching);
    // There are 301 updates but 300 new rooms, as room 0 comes twice; the one more is Seed.
    ASSERT_TRUE(eventually([&] { return model().rowCount() == kRooms + 1; }));
    EXPECT_GT(mostComing, 0u) << "the lines came a few a frame";
    EXPECT_EQ(model().comingCount(), 0u);
    EXPECT_TRUE(std::ranges::equal(model().rows(), wholeList()));
    // Its second update has the time 600, above the rest, so it follows right after Seed.
    EXPECT_EQ(row(1).title, "Many 0");
}

/// A list in another order than the sync's would move what it shows: it shows none of them until all are in.
TEST_F(RoomList, ManyRoomsForAListInAnotherOrderComeOnceAllAreIn) {
    ownRoom("Aaa");
    start();
    app.get(chatPrefsProvider).setSortMode(SortMode::alphabetical);
    expectList({"Aaa"});
    constexpr int kRooms = 200;
    QList<matrix::RoomUpdate> updates;
    for (int room = 0; room < kRooms; ++room) updates.append(manyUpdate(room, kRooms - room));
    // The final count cannot tell whether lines came early, so the highest one is noted at each
    // change. It must stay at 1, which is "Aaa".
    int mostRows = 0;
    const auto watching = QObject::connect(&app.client().rooms(), &matrix::Rooms::roomChanged, &model(),
                                           [&] { mostRows = std::max(mostRows, model().rowCount()); });
    await(app.client().rooms().apply(updates));
    QObject::disconnect(watching);
    EXPECT_EQ(mostRows, 1);
    ASSERT_TRUE(eventually([&] { return model().rowCount() == kRooms + 1; }));
    EXPECT_TRUE(std::ranges::equal(model().rows(), wholeList()));
}

TEST_F(RoomList, AChangeOfOneRoomAfterManyKeepsTheOtherTiles) {
    ownRoom("Seed");
    start();
    expectList({"Seed"});
    constexpr int kRooms = 150;
    QList<matrix::RoomUpdate> updates;
    for (int room = 0; room < kRooms; ++room) updates.append(manyUpdate(room, kRooms - room));
    await(app.client().rooms().apply(updates));
    ASSERT_TRUE(eventually([&] { return model().rowCount() == kRooms + 1; }));
    // A QPointer turns null when its item is destroyed, so the four show at the end whether their
    // tiles were kept or built anew.
    QPointer<QQuickItem> seed = &app->waitFor("Seed");
    QPointer<QQuickItem> first = &app->waitFor("Many 0");
    QPointer<QQuickItem> second = &app->waitFor("Many 1");
    QPointer<QQuickItem> third = &app->waitFor("Many 2");

    // The time 151 beats the 150 of room 0, so "Many 2" goes from row 3 to row 1 and the tiles
    // between them move down.
    await(app.client().rooms().apply({manyUpdate(2, kRooms + 1)}));
    ASSERT_TRUE(eventually([&] { return row(1).title == "Many 2"; }));
    EXPECT_TRUE(std::ranges::equal(model().rows(), wholeList()));
    // The view may drop tiles only with the next frames, so two of them pass before the check.
    app->waitForFrame();
    app->waitForFrame();
    EXPECT_TRUE(seed && first && second && third);
}

TEST_F(RoomList, Screenshots) {
    const QString garden = sharedRoom("Garden club 🌻");
    kim.sendText(garden, "The tomatoes are ready ❤️ come and get some before the snails do");
    const QString family = sharedRoom("Family");
    tag(family, "m.favourite");
    // A plain picture of one colour, so that the row shows an avatar in place of the initials.
    QImage picture(120, 90, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QBuffer png;
    picture.save(&png, "PNG");
    kim.setState(family, "m.room.avatar", Json::object({{"url", kim.upload(png.data(), "image/png")}}));
    app.user.sendText(family, "See you on Sunday");
    kim.sendText(directChat(), "Did you get my mail?");
    const QString secret = app.user.createEncryptedRoom();
    app.user.setState(secret, "m.room.name",
                      Json::object({{"name", "A room with a name that is far too long"}}));
    const QString space = app.user.createRoom(
        Json::object({{"name", "Hobbies"}, {"creation_content", Json::object({{"type", "m.space"}})}}));
    app.user.setState(space, "m.space.child", Json::object({{"via", QStringList{"localhost"}}}), garden);
    invitation("Book club");
    // Started without declining notifications, unlike in the other tests of this fixture.
    app.start();
    app->resize({1280, 900});
    // Awaited before the menu opens, because its entry is looked up below as "Notifications:
    // Muted".
    await(app.get(roomLevelsProvider).writeRoomNotifyLevel(app.room(garden), RoomNotifyLevel::muted));
    app->waitUntilGone("FA");  // the picture has taken the place of the initials
    app->click("Family");
    app->click("Garden club 🌻", Qt::RightButton);
    app->screenshot("rooms-wide-en-dark");
    app->click("Notifications: Muted");
    app->screenshot("rooms-levels");
    app->click("Muted");
    app->click("Pick a date and time");
    app->screenshot("rooms-date");
    app->click("OK");
    app->screenshot("rooms-time");
    // Leaves the time unconfirmed, so the picked date has no effect.
    app->press(Qt::Key_Escape);

    app.go(kRoomsLocation);
    app.get(localeControllerProvider).setLocale(StringsDe);
    app.get(themeControllerProvider).setThemeId("daylight");
    app->resize({420, 900});
    // Waiting for a German text makes sure that the new language is on screen before the picture
    // is taken.
    app->waitFor("Kim hat dich eingeladen");
    app->screenshot("rooms-narrow-de-light");
    app->click("Neuer Chat");
    app->click("Neuer Raum");
    app->screenshot("rooms-create-de-light");
}

}  // namespace
}  // namespace ostrel::test
