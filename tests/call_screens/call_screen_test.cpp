/*
 * Drives the call screens of a whole signed-in application and checks what a user would see, hear
 * and be routed to. Raw users write room state, rings and messages as Matrix events, the
 * application takes them in by sync, and the tests click on visible texts and wait for others to
 * appear. The fixture swaps the clock, the call backend, the call focus and the sounds for fakes,
 * so the tests decide when a join finishes, who is in the call, which frames arrive and how much
 * time passes. The fakes record what the application asked of them, and those records are compared
 * with exact counts or lists. State that the application should find at its start is written
 * before app.start(). The last test uses the application without these replacements, where no call
 * server is offered.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QPointer>
#include <QTest>

#include "calls/console_lines.h"
#include "calls/fake_call.h"
#include "core/l10n/locale_controller.h"
#include "core/lock/app_lock.h"
#include "core/lock/lock_state.h"
#include "core/matrix/accounts.h"
#include "core/media/media_player.h"
#include "core/notifications/notification_service.h"
#include "core/overlays/overlays.h"
#include "core/prefs/chat_prefs.h"
#include "core/router/locations.h"
#include "core/router/router.h"
#include "core/theme/theme_controller.h"
#include "features/call/controller/call_controller.h"
#include "features/call/controller/call_focus.h"
#include "features/call/prefs/call_prefs.h"
#include "features/call/ring/call_sounds.h"
#include "features/call/rtc/call_events.h"
#include "features/call/rtc/call_member.h"
#include "features/call/ui/call_rules.h"
#include "features/call/ui/call_strings.h"
#include "features/call/ui/share/source_picker_controller.h"
#include "matrix/client.h"
#include "matrix/crypto/crypto.h"
#include "matrix/push/push_rules.h"
#include "matrix/rooms/room.h"
#include "platform/preference_store.h"
#include "support/await.h"
#include "support/fake_clock.h"
#include "support/forged_device.h"
#include "window/signed_in_app.h"

namespace ostrel::test {
namespace {

using namespace call;

// The exact English text, which the last test looks up both as the text of the two call buttons
// and as the text of the snack. A change of the wording has to be made here too.
const QString kNoServer = "Your homeserver does not offer calls yet (no call server is set up).";

// Builds the ids from the name: participant("Noor") has the user "@noor:localhost" and the
// identity "@noor:localhost:NOOR". The same name therefore gives the same person again in a later
// show(), and two names that differ only in case would give one user. The person is in the media
// and unmuted; a test sets further fields on the result. A local person appears on screen as
// "You", not under the name given here.
CallParticipantView participant(const QString& name, bool local = false) {
    return {.identity = "@" + name.toLower() + ":localhost:" + name.toUpper(),
            .userId = matrix::UserId("@" + name.toLower() + ":localhost"),
            .displayName = name,
            .isLocal = local,
            .inMedia = true,
            .muted = false};
}

/// Sounds that are only written down: "ringtone 100", "stop", "cue join".
struct FakeSounds final : CallSounds {
    explicit FakeSounds(const MediaBackend& backend) : CallSounds(backend) {}

    // The volume is part of the record because it tells the two kinds of ringing apart: the tests
    // expect 100 for an incoming ring and 35 for the tone that a caller hears while waiting.
    void startRingtone(int volume) override { played << QString("ringtone %1").arg(volume); }
    void stopRingtone() override { played << "stop"; }
    // Every cue other than join is written down as "cue leave".
    void playCue(VoiceCue cue) override {
        played << QString::fromLatin1(cue == VoiceCue::join ? "cue join" : "cue leave");
    }

    // Grows in the order of the calls and is never cleared, so a test compares the whole history.
    // A second "stop" or a ringtone that should not have sounded makes the lists differ even if
    // the last entry is right.
    QStringList played;
};

/// The application with calls that the test answers: a backend of its own and a media server for everyone.
class CallScreens : public testing::Test {
protected:
    // The callback replaces the providers while the application's scope is being prepared, so that
    // the controllers are built on the fakes. It captures this and uses clock, backend and sounds,
    // which is why those members are declared before app.
    CallScreens()
        : app({.prepare = [this](ProviderScope& scope) {
              scope.override(clockProvider, clock);
              scope.override(callBackendProvider, backend);
              // The watch is given a finished answer with a media server, so the call buttons work
              // without any lookup. The address is the same one that ring() and joinCall() write
              // into their memberships.
              auto focus = std::make_shared<CallFocusWatch>(*backend, *clock);
              focus->set({.loading = false, .focus = LivekitFocus{"https://sfu.example.org"}});
              scope.override(callFocusProvider, focus);
              // The scope holds the shared pointer; sounds only points to the object in it, for
              // the tests to read. The fake still needs a real media backend from the scope,
              // because its base class takes one.
              sounds = &scope.override(callSoundsProvider,
                                       std::make_shared<FakeSounds>(scope.get(mediaBackendProvider)));
          }}) {}

    // Waits until the application has asked the backend for a call, since a click only sets that
    // in motion. It returns the last session, so after a second call has begun this must be called
    // again: a reference kept from before still means the earlier call.
    FakeCallSession& session() {
        EXPECT_TRUE(eventually([&] { return !backend->sessions.isEmpty(); }));
        return *backend->sessions.back();
    }
    CallController& calls() { return app.get(callControllerProvider); }

    /// A room of the user with `caller` in it, where everyone may join calls.
    QString roomWith(const RawUser& caller, const QString& name, bool encrypted = false) {
        // Matrix asks for level 50 for state events unless the room says otherwise, and an invited
        // member has 0. The override puts the call membership at 0, without which the server would
        // refuse the caller's membership in ring() and joinCall().
        Json options = Json::object({{"name", name},
                                     {"invite", Json::array({caller.id})},
                                     {"power_level_content_override",
                                      Json::object({{"events", Json::object({{kCallMemberType, 0}})}})}});
        // Encryption is part of the initial state, so the room is encrypted before anybody is in
        // it and before the first ring.
        if (encrypted) {
            options.set("initial_state",
                        Json::array({Json::object(
                            {{"type", "m.room.encryption"},
                             {"content", Json::object({{"algorithm", "m.megolm.v1.aes-sha2"}})}})}));
        }
        // The order matters: the room is not public, and it is the invite in the options that lets
        // the caller join.
        const QString room = app.user.createRoom(options);
        caller.join(room);
        return room;
    }

    /// A room of `owner` that the user has joined, where calls are closed to members and anyone may change
    /// the power levels.
    QString closedToCalls(const RawUser& owner, const QString& name) {
        // Members have 0 and state events need 50, so a call membership is refused to them, while
        // the entry of 0 for m.room.power_levels lets them rewrite the levels themselves. The
        // owner is listed with 100 because the users given here take the place of the generated
        // ones. The test that opens calls to everyone checks these same numbers afterwards.
        const QString room = owner.createRoom(
            Json::object({{"name", name},
                          {"invite", Json::array({app.user.id})},
                          {"power_level_content_override",
                           Json::object({{"users", Json::object({{owner.id, 100}})},
                                         {"users_default", 0},
                                         {"state_default", 50},
                                         {"events", Json::object({{"m.room.power_levels", 0}})}})}}));
        app.user.join(room);
        return room;
    }

    /// `caller` joins the call on a device of its own and rings the user, sealed with `key` if given.
    QString ring(const RawUser& caller, const QString& room, bool video, ForgedRoomKey* key = nullptr) {
        // Does what a calling client does, in two steps: it writes the membership of the device
        // "CALLER" and then sends a ring that points to that membership's event. The ring needs
        // the event id of the first step, so the two can't be swapped. The id of the ring is
        // returned, which a decline has to name.
        const matrix::UserId user(caller.id);
        // The ring carries the time of the system, not that of the fake clock. The fake clock
        // starts at the system's time too, so a ring looks fresh until a test advances the clock:
        // after two minutes of advance, a ring sent now looks two minutes old to the application.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const QString membership =
            caller.setState(room, QString::fromLatin1(kCallMemberType),
                            buildMembershipContent(std::nullopt, "CALLER", kMembershipExpiryMs,
                                                   LivekitFocus{"https://sfu.example.org"},
                                                   matrix::RoomId(room), user, video),
                            membershipStateKey(user, "CALLER", std::nullopt));
        Json content = buildRingContent(matrix::EventId(membership), now, video);
        // The ring names the user in its mentions, which is how a ring says whom it is for.
        content.set("m.mentions", Json::object({{"user_ids", Json::array({app.user.id})}}));
        // With a key, the type and the content of the ring both go inside the encrypted event, so
        // the application can't tell that it is a ring until it has the key.
        if (key)
            return caller.send(room, "m.room.encrypted",
                               key->encrypt(QString::fromLatin1(kRingType), content));
        return caller.send(room, QString::fromLatin1(kRingType), content);
    }

    /// `caller` is in the room's call on a device of that name.
    void joinCall(const RawUser& caller, const QString& room, const QString& device, bool video = false) {
        // The device is part of the state key, so "PHONE" and "LAPTOP" of one user are two
        // memberships side by side, while a second call with the same device replaces the first.
        // The caller must be in the room and allowed to send this state, as in the rooms of
        // roomWith() and spaceWithChannel().
        const matrix::UserId user(caller.id);
        caller.setState(room, QString::fromLatin1(kCallMemberType),
                        buildMembershipContent(std::nullopt, device, kMembershipExpiryMs,
                                               LivekitFocus{"https://sfu.example.org"}, matrix::RoomId(room),
                                               user, video),
                        membershipStateKey(user, device, std::nullopt));
    }

    // Leaving means writing empty content over the membership, since room state can't be deleted.
    // The device must be the one that joined, or another entry is written and the old one stays.
    // The default matches the device that ring() uses.
    void leaveCall(const RawUser& caller, const QString& room, const QString& device = "CALLER") {
        caller.setState(room, QString::fromLatin1(kCallMemberType), Json::object(),
                        membershipStateKey(matrix::UserId(caller.id), device, std::nullopt));
    }

    /// The space "Family" with the voice channel "Lounge", which `member` has joined.
    struct SpaceWithChannel {
        QString space;
        QString lounge;
    };
    // The member joins the lounge but not the space. The link between the two is a state event in
    // the space whose state key is the room id of the lounge, so it can only be written once the
    // lounge exists. Call membership is opened to level 0 here as well, so that the member can
    // join the call.
    SpaceWithChannel spaceWithChannel(const RawUser& member) {
        const QString space = app.user.createRoom(
            Json::object({{"name", "Family"}, {"creation_content", Json::object({{"type", "m.space"}})}}));
        const QString lounge = app.user.createRoom(
            Json::object({{"name", "Lounge"},
                          {"invite", Json::array({member.id})},
                          {"creation_content", Json::object({{"type", "org.matrix.msc3417.call"}})},
                          {"power_level_content_override",
                           Json::object({{"events", Json::object({{kCallMemberType, 0}})}})}}));
        member.join(lounge);
        app.user.setState(space, "m.space.child", Json::object({{"via", QStringList{"localhost"}}}), lounge);
        return {space, lounge};
    }

    // Starts at the system's time because rings are stamped with that time; a fixed date would
    // make them look stale or from the future. Members are built in this order and destroyed in
    // reverse, so the clock, the backend and the sounds pointer exist before the application and
    // outlast it.
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(QDateTime::currentDateTime());
    // Filled in by the callback that prepares the scope; it does not own the object.
    FakeSounds* sounds = nullptr;
    std::shared_ptr<FakeCallBackend> backend = std::make_shared<FakeCallBackend>();
    SignedInApp app;
};

TEST_F(CallScreens, AVoiceCallOpensTheCallScreenWhoseTimerRunsAndWhichLeavesAfterTheEnd) {
    const QString room = app.user.createRoom(Json::object({{"name", "Kitchen"}}));
    app.start();
    app.openRoom(room);
    // Holds the join back until finishJoin(), which keeps "Connecting…" on screen long enough to
    // be checked. It has to be set before the click that starts the call.
    backend->joinAtOnce = false;
    app->click("Voice call");
    app->waitFor(QString::fromUtf8("Connecting…"));
    EXPECT_EQ(app.get(routerProvider).location(), callLocation(matrix::RoomId(room)));
    app->waitFor("Back to the chat (the call continues)");
    app->screenshot("call-waiting");

    // The participants are set before the join finishes, so they are there when the screen changes
    // from waiting to running.
    session().show({participant("Me", true), participant("Noor")});
    session().finishJoin();
    app->waitFor("Noor");
    app->waitFor("You");
    // Seeing 0:00 first proves that the timer has started; only then do the five seconds of the
    // fake clock count as 0:05.
    app->waitFor("0:00");
    clock->advance(5s);
    app->waitFor("0:05");
    EXPECT_EQ(session().joinedWith.micOn, true);
    EXPECT_EQ(session().joinedWith.cameraOn, false);

    app->click("Mute");
    app->waitFor("Unmute");
    EXPECT_TRUE(session().fakeMedia.operations.contains("microphone off"));

    app->click("Hang up");
    app->waitFor("Call ended");
    // The end view goes by the fake clock, so it stays until this line however long the steps
    // before took. After that the route leads back to the room, not to the place before it.
    clock->advance(CallController::kEndShown);
    EXPECT_TRUE(
        eventually([&] { return app.get(routerProvider).location() == roomLocation(matrix::RoomId(room)); }));
}

// An ended call keeps its row of controls in place, but only its red button still acts: it closes the end
// view at once, without waiting for it to go by itself and without leaving the call a second time.
TEST_F(CallScreens, TheEndViewDimsEveryControlButHangUpWhichClosesItAtOnce) {
    const QString room = app.user.createRoom(Json::object({{"name", "Kitchen"}}));
    app.start();
    app.openRoom(room);
    app->click("Voice call");
    app->click("Hang up");
    app->waitFor("Call ended");
    for (const QString& control : QStringList{"Mute", "Turn camera on", "Share screen", "Audio output"})
        EXPECT_FALSE(app->find(control)->isEnabled()) << control.toStdString();
    ASSERT_TRUE(app->find("Hang up")->isEnabled());
    // The number of times the first call was left so far. It is read after the first press, so
    // that the comparison at the end tells whether the second press left again.
    const int leaves = backend->leaves.front();

    // The fake clock stands still throughout this test, so the change of route can only come from
    // this press and not from the end view running out.
    app->click("Hang up");
    EXPECT_TRUE(
        eventually([&] { return app.get(routerProvider).location() == roomLocation(matrix::RoomId(room)); }));
    EXPECT_EQ(backend->leaves.front(), leaves);
}

/// The first item within `item` whose `property` is `value`.
const QQuickItem* itemWithin(const QQuickItem& item, const char* property, const QString& value) {
    // Searches depth first and tests a child before its own children; the item passed in is not
    // tested itself. An item without the property reads as an empty string and is passed over when
    // a real text is sought. Returns null if nothing matches, which callers check before using the
    // result.
    for (const QQuickItem* child : item.childItems()) {
        if (child->property(property).toString() == value) return child;
        if (const QQuickItem* found = itemWithin(*child, property, value)) return found;
    }
    return nullptr;
}

// Positions of items are relative to their parents, so items from different branches can only be
// compared in the coordinates of the scene. The result is the box around the item, which for a
// rounded shape includes the corners.
QRectF sceneRectOf(const QQuickItem& item) {
    return item.mapRectToScene(QRectF(0, 0, item.width(), item.height()));
}

/// The bar of the snack whose text is `text`.
QRectF snackBarOf(const QQuickItem& text) {
    // Relies on the nesting of the snack: its text lies two levels below the bar. If an item is
    // put between them or taken out, this returns the wrong rectangle without any error.
    return sceneRectOf(*text.parentItem()->parentItem());
}

// A snack takes the clicks where it lies: it never lies over the composer or a call's controls.
TEST_F(CallScreens, NoSnackCoversTheComposerOrTheControlsOfTheCall) {
    const QString room = app.user.createRoom(Json::object({{"name", "Kitchen"}}));
    app.start();
    // The size is set so that the positions of the snack, the composer and the controls don't
    // depend on the default size of the window.
    app->resize(QSize(1280, 720));
    app.openRoom(room);
    app.get(overlaysProvider).showInfoSnack("Saved.");
    const QRectF saved = snackBarOf(app->waitFor("Saved."));
    EXPECT_FALSE(saved.intersects(sceneRectOf(app->waitFor("Attach"))));
    EXPECT_FALSE(saved.intersects(sceneRectOf(app->waitFor("Emoji"))));

    app->click("Voice call");
    app->waitFor("Turn camera on");
    // Makes the next media operation fail with this text. The application passes it on as a snack,
    // which gives a snack during a call whose position can be compared with the controls.
    session().fakeMedia.failWith = "The camera is in use.";
    app->click("Turn camera on");
    const QRectF failed = snackBarOf(app->waitFor("The camera is in use."));
    for (const QString& control :
         QStringList{"Mute", "Turn camera on", "Share screen", "Audio output", "Hang up"})
        EXPECT_FALSE(failed.intersects(sceneRectOf(*app->find(control)))) << control.toStdString();
    app->click("Hang up");
    app->waitFor("Call ended");
}

TEST_F(CallScreens, WhileACallRunsItsRoomOffersTheWayBackAndOtherRoomsNoNewCall) {
    const QString kitchen = app.user.createRoom(Json::object({{"name", "Kitchen"}}));
    const QString garden = app.user.createRoom(Json::object({{"name", "Garden"}}));
    app.start();
    app.openRoom(kitchen);
    app->click("Video call");
    app->waitFor("Turn camera off");
    EXPECT_TRUE(session().joinedWith.cameraOn);
    app->click("Back to the chat (the call continues)");
    app->waitFor("Back to the call");
    app->waitFor("Hang up");
    app->screenshot("call-bar");
    // In the room of the running call the two buttons are replaced by the way back, so the text is
    // gone altogether. In the other room below they stay visible and are disabled.
    EXPECT_FALSE(app->shows("Voice call"));

    app.openRoom(garden);
    app->waitFor("Voice call");
    EXPECT_FALSE(app->find("Voice call")->isEnabled());
    EXPECT_FALSE(app->find("Video call")->isEnabled());

    app.openRoom(kitchen);
    app->click("Back to the call");
    app->waitFor("Turn camera off");
}

TEST_F(CallScreens, AScreenOfNoRunningCallLeavesAtOnce) {
    const QString room = app.user.createRoom(Json::object({{"name", "Kitchen"}}));
    app.start();
    // Goes straight to the address of the call screen without starting a call, as a stale address
    // would. The screen finds no running call for the room and gives way to the room itself.
    app.go(callLocation(matrix::RoomId(room)));
    EXPECT_TRUE(
        eventually([&] { return app.get(routerProvider).location() == roomLocation(matrix::RoomId(room)); }));
}

TEST_F(CallScreens, TheGridOfAWideWindowPutsTwoSideBySideAndNineInThreeRows) {
    const QString room = app.user.createRoom(Json::object({{"name", "Kitchen"}}));
    app.start();
    app.openRoom(room);
    app->click("Voice call");
    QList<CallParticipantView> people{participant("Me", true)};
    for (const char* name : {"Noor", "Kim", "Ada", "Lea", "Max", "Ida", "Tom", "Eva", "Jan", "Uli", "Ole",
                             "Pia", "Rob", "Sam", "Zoe"}) {
        people.append(participant(QString::fromLatin1(name)));
        // The list counts the user too. Only 2, 9 and 16 people are shown and checked; for the
        // numbers between, the loop just adds the next name.
        const int count = people.size();
        if (count != 2 && count != 9 && count != 16) continue;
        // At 9 and 16 the own tile already stands in a smaller grid, so its position can be
        // compared. At 2 nobody has been shown by this test yet and there is nothing to compare.
        const QQuickItem* own = count > 2 ? app->find("You") : nullptr;
        const QPointF shownAt = own ? own->mapToScene({}) : QPointF();
        session().show(people);
        // Runs straight after show() without a wait in between. A tile that jumped to its new
        // place would already have other coordinates here; one that glides still stands where it
        // was.
        if (own) EXPECT_EQ(own->mapToScene({}), shownAt) << "the tiles glide to their new places";
        app->waitFor(people.back().displayName);
        // Counts rows by the different heights at which the names stand, rounded to whole pixels
        // so that fractions don't split a row. Two people side by side give one height, nine in a
        // grid of three by three give three. During the move the heights differ more, hence the
        // wait around it. Sixteen are only kept as a picture.
        const auto rows = [&] {
            QSet<int> lines;
            for (const CallParticipantView& person : people)
                lines.insert(
                    qRound(app->find(person.isLocal ? "You" : person.displayName)->mapToScene({}).y()));
            return lines.size();
        };
        // Once the tiles have moved to their places.
        if (count < 16) EXPECT_TRUE(eventually([&] { return rows() == (count == 2 ? 1 : 3); })) << count;
        app->screenshot(QString("call-grid-%1").arg(count));
    }
}

TEST_F(CallScreens, ARingShowsThePanelWithTheRingtoneAndAcceptingOpensTheCall) {
    const RawUser noor = RawUser::create("noor");
    const QString room = roomWith(noor, "Kitchen");
    app.start();
    app.room(room);
    ring(noor, room, true);
    app->waitFor("Incoming video call");
    app->waitFor("Decline");
    app->waitFor("Accept without video");
    // Each round button says in words what it does, beneath it.
    for (const QString& action : QStringList{"Decline", "Accept without video", "Accept"}) {
        const QQuickItem* button = nullptr;
        const QQuickItem* words = nullptr;
        // The round button and the words beneath it are siblings with the same text, so the text
        // alone can't tell them apart. The button is the one whose size is 68; an item without
        // such a property reads as 0 and counts as the words. Hidden items with the text are left
        // out.
        for (const QQuickItem* item : app->find(action)->parentItem()->childItems()) {
            if (item->isVisible() && item->property("text").toString() == action)
                (item->property("size").toReal() == 68 ? button : words) = item;
        }
        ASSERT_TRUE(button && words) << action.toStdString();
        EXPECT_GE(sceneRectOf(*words).top(), sceneRectOf(*button).bottom()) << action.toStdString();
    }
    // Exactly one entry: the ringtone started once, at full volume. After the answer the list has
    // just one "stop" more.
    EXPECT_EQ(sounds->played, QStringList{"ringtone 100"});
    app->screenshot("call-incoming");

    app->click("Accept");
    app->waitFor("Turn camera off");
    EXPECT_EQ(app.get(routerProvider).location(), callLocation(matrix::RoomId(room)));
    EXPECT_EQ(sounds->played, (QStringList{"ringtone 100", "stop"}));
}

TEST_F(CallScreens, ACallerWhoGivesUpLeavesAMissedCallAndADeclineNone) {
    const RawUser noor = RawUser::create("noor");
    const QString kitchen = roomWith(noor, "Kitchen");
    const QString garden = roomWith(noor, "Garden");
    app.start();
    app.get(notificationServiceProvider).enable(app.client());
    app.room(kitchen);
    app.room(garden);

    ring(noor, kitchen, false);
    app->waitFor("Incoming voice call");
    // Giving up is told to the others by clearing the membership that ring() wrote for the same
    // device; no other event is sent. The panel has to go and the call has to be noted as missed
    // from that alone.
    leaveCall(noor, kitchen);
    app->waitUntilGone("Incoming voice call");
    // Compares the whole text of the notice, so only notices for the kitchen are counted. The
    // count must be exactly 1, which a notice posted twice would fail.
    const auto missed = [&] {
        return std::ranges::count_if(
            app.profile().notifications->posted,
            [](const DesktopNotification& notice) { return notice.body == "Kitchen tried to call you."; });
    };
    EXPECT_TRUE(eventually([&] { return missed() == 1; }));

    ring(noor, garden, false);
    app->click("Decline");
    app->waitUntilGone("Incoming voice call");
    // The backend writes down each decline with the call it was for, so this also shows that the
    // decline went to the garden and not to the kitchen that rang before.
    ASSERT_EQ(backend->declines.size(), 1);
    EXPECT_EQ(backend->declines.front().first.id, matrix::RoomId(garden));
    settle();
    EXPECT_EQ(missed(), 1);
}

TEST_F(CallScreens, ARingWhoseKeyComesLateRingsOnlyWhileItIsFresh) {
    const RawUser noor = RawUser::create("noor");
    const QString kitchen = roomWith(noor, "Kitchen", true);
    const QString garden = roomWith(noor, "Garden", true);
    app.start();
    // A device of the caller that the test controls. Its keys are published before it sends
    // anything, so that the application can look them up when the room key arrives.
    ForgedDevice device(noor);
    device.publish();
    // The ring is stored unreadable first, and its key comes with a later sync.
    const auto ringSealed = [&](const QString& room, ForgedRoomKey& key) {
        const matrix::EventId id(ring(noor, room, false, &key));
        // Makes sure that the ring is in the room and still unreadable before the key goes out. If
        // the key came first, the ring would be read at once and the late case would not be
        // tested.
        ASSERT_TRUE(eventually([&] {
            const matrix::EventPtr last = app.room(room).lastEvent();
            return last && last->id == id && last->isUndecryptable();
        }));
        settle();
        EXPECT_FALSE(app->shows("Incoming voice call"));
        const matrix::KeyDirectory& directory = matrix::Crypto::of(app.client())->directory();
        // The key is sent to the application's own device, whose keys the directory may not hold
        // yet, so the next line waits for them.
        const auto own = [&] { return directory.device(app.client().userId(), app.client().deviceId()); };
        ASSERT_TRUE(eventually([&] { return own().has_value(); }));
        // Hands over the room key. From here on the stored event can be read, and the application
        // has to decide at that moment whether the ring inside is still worth showing.
        device.send(*own(), "m.room_key", key.roomKey());
    };

    ForgedRoomKey kitchenKey(kitchen);
    ringSealed(kitchen, kitchenKey);
    app->waitFor("Incoming voice call");
    EXPECT_EQ(sounds->played, QStringList{"ringtone 100"});
    app->click("Decline");
    app->waitUntilGone("Incoming voice call");

    ForgedRoomKey gardenKey(garden);
    // Moves the application's time ahead before the ring is sent. The ring still carries the
    // system's time, so it is two minutes old by the time its key arrives, while the kitchen's
    // ring above was only moments old.
    clock->advance(2min);
    ringSealed(garden, gardenKey);
    // Waits until the event has been decrypted. Without this, the panel might be absent just
    // because the key had not been taken in, and the checks below would prove nothing about age.
    EXPECT_TRUE(eventually([&] {
        const matrix::EventPtr last = app.room(garden).lastEvent();
        return last && !last->isUndecryptable();
    }));
    settle();
    EXPECT_FALSE(app->shows("Incoming voice call"));
    EXPECT_EQ(sounds->played, (QStringList{"ringtone 100", "stop"}));
}

TEST_F(CallScreens, AnotherRingWhileOneShowsIsMissedOnlyIfItWouldHaveRung) {
    const RawUser noor = RawUser::create("noor");
    const QString kitchen = roomWith(noor, "Kitchen");
    const QString garden = roomWith(noor, "Garden");
    const QString muted = roomWith(noor, "Quiet");
    app.start();
    app.get(notificationServiceProvider).enable(app.client());
    app.room(muted);
    app.room(garden);
    // The rule is awaited before any ring is sent, so that the quiet room already counts as muted
    // when its first ring arrives.
    await(app.client().pushRules().setRoomState(matrix::RoomId(muted), matrix::PushRuleState::dontNotify));

    ring(noor, kitchen, false);
    app->waitFor("Incoming voice call");
    // The quiet room is rung before the garden. The wait below for the garden's missed call
    // thereby gives the earlier ring time to arrive, and the check that it left no notice comes
    // after that.
    ring(noor, muted, false);
    ring(noor, garden, false);
    const auto missedIn = [&](const QString& name) {
        return std::ranges::count_if(
            app.profile().notifications->posted,
            [&](const DesktopNotification& notice) { return notice.body == name + " tried to call you."; });
    };
    EXPECT_TRUE(eventually([&] { return missedIn("Garden") == 1; }));
    EXPECT_EQ(missedIn("Quiet"), 0);

    // Nor does the quiet room ring by itself.
    app->click("Decline");
    app->waitUntilGone("Incoming voice call");
    ring(noor, muted, false);
    // Events come in order: once this one is here, so is the ring.
    const QString after =
        noor.send(muted, "m.room.message", Json::object({{"msgtype", "m.text"}, {"body", "Anyone there?"}}));
    ASSERT_TRUE(eventually([&] {
        const matrix::EventPtr last = app.room(muted).lastEvent();
        return last && last->id.toString() == after;
    }));
    settle();
    EXPECT_FALSE(app->shows("Incoming voice call"));
    // The list still holds only the kitchen's ring and its end: neither the second ring in the
    // garden nor the two in the quiet room started a ringtone of their own.
    EXPECT_EQ(sounds->played, (QStringList{"ringtone 100", "stop"}));
}

TEST_F(CallScreens, OnlyADeclineOfThisRingByAnotherOwnDeviceEndsIt) {
    const RawUser noor = RawUser::create("noor");
    const QString room = roomWith(noor, "Kitchen");
    app.start();
    app.room(room);
    // Kept because a decline names the ring it answers. The test first declines another event and
    // then this one.
    const QString ringId = ring(noor, room, false);
    app->waitFor("Incoming voice call");

    const QString decline = QString::fromLatin1(kDeclineType);
    // An ordinary message, whose id gives a decline that points to something other than the ring.
    const QString other = noor.sendText(room, "not a ring");
    app.user.send(room, decline, buildDeclineContent(matrix::EventId(other)));
    app.user.sendText(room, "after the decline of another ring");
    // Events of a room arrive in order, so once this message is on screen, the decline before it
    // has been handled. Only then does it mean anything that the phase is still ringing.
    app->waitForPart("after the decline of another ring");
    EXPECT_EQ(calls().state().phase, CallPhase::ringingIncoming);

    app.user.send(room, decline, buildDeclineContent(matrix::EventId(ringId)));
    app->waitUntilGone("Incoming voice call");
    // A decline on another own device ends the ring with the same reason as an answer there. To
    // this device both mean that somebody has dealt with the call.
    EXPECT_EQ(calls().state().endReason, CallEndReason::answeredElsewhere);
    EXPECT_TRUE(app.profile().notifications->posted.isEmpty());
}

TEST_F(CallScreens, AboveTheLockTheRingIsAnsweredWithoutUnlocking) {
    const RawUser noor = RawUser::create("noor");
    const QString room = roomWith(noor, "Kitchen");
    app.start();
    app.room(room);
    // The lock can only be closed once a code is set, so enabling comes first and is awaited.
    await(app.get(appLockProvider).enable("73915528"));
    app.get(lockStateProvider).lock();
    app->waitFor("Ostrel is locked");

    ring(noor, room, false);
    app->waitFor("Incoming voice call");
    app->screenshot("call-incoming-locked");
    app->click("Accept");
    app->waitUntilGone("Incoming voice call");
    // The route changes to the call beneath the lock, although nothing of it can be seen: the
    // application stays locked, its lock screen stays in front, and the controls of the call are
    // not shown until it is unlocked.
    EXPECT_TRUE(
        eventually([&] { return app.get(routerProvider).location() == callLocation(matrix::RoomId(room)); }));
    EXPECT_TRUE(app.get(lockStateProvider).isLocked());
    EXPECT_TRUE(app->shows("Ostrel is locked"));
    EXPECT_FALSE(app->shows("Hang up"));
}

TEST_F(CallScreens, TheBannerCountsPeopleNotDevicesAndJoinsWithTheirVideo) {
    const RawUser noor = RawUser::create("noor");
    const QString room = roomWith(noor, "Kitchen");
    app.start();
    app.openRoom(room);
    // One person with two devices. The two memberships must count as one person, and since one of
    // them is a video call, joining from the banner has to start with the camera on.
    joinCall(noor, room, "PHONE", true);
    joinCall(noor, room, "LAPTOP");
    app->waitFor(QString::fromUtf8("Call in progress · 1 person"));
    app->screenshot("call-banner");
    app->click("Join");
    app->waitFor("Turn camera off");
    app->click("Back to the chat (the call continues)");
    app->waitFor("Back to the call");
    EXPECT_FALSE(app->shows(QString::fromUtf8("Call in progress · 1 person")));
}

TEST_F(CallScreens, AnUnansweredDirectCallRingsBackQuietlyAndEndsAfterAMinute) {
    const RawUser noor = RawUser::create("noor");
    const QString room = roomWith(noor, "Noor");
    // Marks the room as a direct chat in the account data of the user. This is written before the
    // start, and the test still waits for the application to see the room as direct, because that
    // is what makes the call ring.
    app.user.request("PUT", "v3/user/" + app.user.id + "/account_data/m.direct",
                     Json::object({{noor.id, Json::array({room})}}));
    app.start();
    app.openRoom(room);
    EXPECT_TRUE(eventually([&] { return app.client().room(matrix::RoomId(room))->isDirect(); }));
    app->click("Voice call");
    app->waitFor(QString::fromUtf8("Ringing…"));
    // The tone that the caller hears is quieter than the ring of an incoming call, 35 instead of
    // 100.
    EXPECT_EQ(sounds->played, QStringList{"ringtone 35"});
    // One ring was sent, and the value false says that it was for a call without video.
    ASSERT_EQ(session().rings, QList<bool>{false});
    // The minute passes on the fake clock, so the call ends without an answer at once instead of
    // after a real minute.
    clock->advance(CallController::kRingTimeout);
    app->waitFor("No answer.");
    EXPECT_EQ(sounds->played, (QStringList{"ringtone 35", "stop"}));
    app->screenshot("call-no-answer");
}

// Gives a small picture of one colour as the bytes of a PNG, the form in which the picker gets the
// previews of its sources. The buffer writes straight into the byte array; it isn't opened here
// because saving an image opens a closed device itself.
QByteArray pictureOf(QColor colour) {
    QImage picture(320, 180, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    picture.save(&buffer, "PNG");
    return png;
}

TEST_F(CallScreens, ThePickerOffersScreensAndWindowsAndSharesTheChosenOne) {
    const QString room = app.user.createRoom(Json::object({{"name", "Kitchen"}}));
    app.start();
    app.openRoom(room);
    app->click("Voice call");
    app->waitFor("Share screen");
    FakeCallMedia& media = session().fakeMedia;
    // The sources are set before the picker is opened, since it reads them then and at every
    // refresh. The second screen and the second window have no preview, so the tiles are also
    // shown without one.
    media.screens = {{"screen:0", "Left screen", false, pictureOf(Qt::darkCyan)},
                     {"screen:1", "Right screen", false, {}}};
    media.windows = {{"window:7", "Editor", true, pictureOf(Qt::darkMagenta)},
                     {"window:9", "Terminal", true, {}}};

    app->click("Share screen");
    app->waitFor("Right screen");
    app->screenshot("call-picker");
    // A source's name stands inside the rounded border of its tile, clear of the corner.
    const QQuickItem& tile = *app->find("Left screen");
    const QQuickItem* name = itemWithin(tile, "text", "Left screen");
    ASSERT_TRUE(name);
    const qreal radius = tile.property("radius").toReal();
    // Takes the lower left corner of the name in the coordinates of the tile. The centre of the
    // tile's rounded corner lies one radius in from both edges, and a point inside the curve is
    // less than a radius away from it. With a radius of 12, for example, the name may be at most
    // 10 away, which leaves 2 pixels to the border.
    const QPointF nameCorner = tile.mapFromItem(name, QPointF(0, name->height()));
    EXPECT_LE(QLineF(nameCorner, QPointF(radius, tile.height() - radius)).length(), radius - 2);
    app->click("Windows");
    app->waitFor("Terminal");
    // On the page of the windows nothing has been chosen yet, so there is nothing to share and the
    // button must be disabled.
    EXPECT_FALSE(app->find("Share")->isEnabled());
    // The window closes while the picker is open. The picker notices at its next refresh, which
    // the fake clock brings on, and the tile has to disappear.
    media.windows.removeLast();
    clock->advance(SourcePickerController::kRefresh);
    app->waitUntilGone("Terminal");
    app->click("Editor");
    app->click("Share");
    app->waitFor("Stop sharing");
    // The id in the record shows that the source that was clicked is the one shared, not just any
    // window.
    EXPECT_TRUE(media.operations.contains("screen on window:7"));

    app->click("Stop sharing");
    app->waitFor("Share screen");
    EXPECT_TRUE(media.operations.contains("screen off"));
}

TEST_F(CallScreens, AShareShowsLargeBesideSmallTilesOfEverybody) {
    const QString room = app.user.createRoom(Json::object({{"name", "Kitchen"}}));
    app.start();
    app.openRoom(room);
    app->click("Video call");
    CallParticipantView noor = participant("Noor");
    noor.screen = true;
    noor.camera = true;
    session().show({participant("Me", true), noor, participant("Kim")});
    app->waitFor("Noor's screen");
    QImage screen(640, 360, QImage::Format_RGB32);
    screen.fill(Qt::darkYellow);
    // Frames are addressed by identity and kind, so the camera and the screen of one person are
    // separate videos. The list of participants only announces them; without a frame there would
    // be no picture to draw.
    session().fakeMedia.showFrame(noor.identity, VideoKind::screen, screen);
    QImage camera(320, 240, QImage::Format_RGB32);
    camera.fill(Qt::darkGreen);
    session().fakeMedia.showFrame(noor.identity, VideoKind::camera, camera);
    app->waitForFrame();
    // Climbs from the name label to its tile, which is three levels up. The same climb is used in
    // several tests and depends on how the tile is nested.
    const QQuickItem& small = *app->find("Kim")->parentItem()->parentItem()->parentItem();
    EXPECT_EQ(small.width(), 160);
    EXPECT_EQ(small.height(), 110);
    app->screenshot("call-share");
}

TEST_F(CallScreens, OnlyTheVideosInSightAreReceivedAndNoneWhileTheWindowIsMinimised) {
    const QString room = app.user.createRoom(Json::object({{"name", "Kitchen"}}));
    app.start();
    app.openRoom(room);
    app->click("Video call");
    CallParticipantView noor = participant("Noor");
    noor.screen = noor.camera = true;
    // Noor has a camera and a screen, and with fourteen people the strip beside the large screen
    // is longer than the window, so that some tiles are out of sight.
    QList<CallParticipantView> people{participant("Me", true), noor};
    for (const char* name :
         {"Kim", "Ada", "Lea", "Max", "Ida", "Tom", "Eva", "Jan", "Uli", "Ole", "Pia", "Rob"})
        people.append(participant(QString::fromLatin1(name)));
    session().show(people);
    app->waitFor("Noor's screen");
    const FakeCallMedia& media = session().fakeMedia;
    // The set of videos is empty of any value until the application has reported it for the first
    // time, so that is checked before looking into it. The kind matters: Noor's screen can be in
    // sight while Noor's camera isn't.
    const auto shown = [&](const CallParticipantView& person, VideoKind kind) {
        return media.shownVideos && media.shownVideos->contains(VideoId{person.identity, kind});
    };
    // Reads the set without checking that it is there, so it may only be used after shown() has
    // been true once.
    const auto screens = [&] {
        return std::ranges::count(*media.shownVideos, VideoKind::screen, &VideoId::kind);
    };
    // The large screen and the small tiles at the top of the strip.
    ASSERT_TRUE(eventually(
        [&] { return shown(noor, VideoKind::screen) && shown(people.front(), VideoKind::camera); }));
    // The screen is shown large and must not be received a second time for a small tile.
    EXPECT_EQ(screens(), 1);
    EXPECT_FALSE(shown(people.back(), VideoKind::camera));

    // Scrolls the strip to its end with the pointer over one of its tiles. The last person must
    // come into the set and the first must leave it, while the large screen, which does not
    // scroll, stays.
    app->scroll(app->centreOf("Kim"), -30);
    EXPECT_TRUE(eventually([&] {
        return shown(people.back(), VideoKind::camera) && !shown(people.front(), VideoKind::camera);
    }));
    EXPECT_TRUE(shown(noor, VideoKind::screen));

    app->window().showMinimized();
    // An empty set means that nothing is received, as opposed to no set at all. After the window
    // is restored the strip is still at its end, so the last person's camera is expected back and
    // not the first one's.
    EXPECT_TRUE(eventually([&] { return media.shownVideos->isEmpty(); }));
    app->window().showNormal();
    EXPECT_TRUE(eventually(
        [&] { return shown(noor, VideoKind::screen) && shown(people.back(), VideoKind::camera); }));
}

TEST_F(CallScreens, TheGridReceivesNoVideoOfTheTilesThatItsEdgeCutsOffAndScrollsToThem) {
    const QString room = app.user.createRoom(Json::object({{"name", "Kitchen"}}));
    app.start();
    app->resize({380, 720});
    app.openRoom(room);
    app->click("Video call");
    QList<CallParticipantView> people{participant("Me", true)};
    // With the user this makes forty people, too many for the grid at 380 by 720, so the grid has
    // to scroll.
    for (int person = 1; person < 40; ++person) people.append(participant(QString("P%1").arg(person)));
    session().show(people);
    app->waitFor("P1");
    const FakeCallMedia& media = session().fakeMedia;
    const auto shown = [&](const CallParticipantView& person) {
        return media.shownVideos && media.shownVideos->contains(VideoId{person.identity, VideoKind::camera});
    };
    // Forty tiles of at least 80 pixels are more than the narrow window's grid holds: a row that begins
    // above the window's lower edge lies below the grid's own.
    const auto cutOffInWindow = [&] {
        // Looks for a tile whose upper edge is inside the window although its video is not
        // received: it lies behind the part that belongs to the controls. This tells cutting off
        // at the grid's edge from cutting off at the window's edge. The label can be null, for
        // example for the user, whose tile says "You" and not "Me".
        return std::ranges::any_of(people, [&](const CallParticipantView& person) {
            const QQuickItem* label = app->find(person.displayName);
            const QQuickItem* tile = label ? label->parentItem()->parentItem()->parentItem() : nullptr;
            return tile && tile->mapToScene({}).y() < app->window().height() && !shown(person);
        });
    };
    ASSERT_TRUE(eventually([&] { return shown(people.front()) && cutOffInWindow(); }));
    EXPECT_FALSE(shown(people.back()));

    // The tiles below the edge are reached by scrolling the grid.
    app->scroll(app->centreOf("P1"), -30);
    EXPECT_TRUE(eventually([&] { return shown(people.back()) && !shown(people.front()); }));
    const QQuickItem& last = *app->find(people.back().displayName);
    // Being received is not enough: the last name must also end above the controls, so that the
    // grid can be scrolled far enough to see it whole.
    EXPECT_LE(sceneRectOf(last).bottom(), sceneRectOf(*app->find("Hang up")).top());
}

TEST_F(CallScreens, TheOwnCameraShowsAsInAMirrorAndEveryOtherAsItIs) {
    const QString room = app.user.createRoom(Json::object({{"name", "Kitchen"}}));
    app.start();
    app.openRoom(room);
    app->click("Video call");
    CallParticipantView me = participant("Me", true);
    CallParticipantView noor = participant("Noor");
    me.camera = noor.camera = true;
    session().show({me, noor});
    app->waitFor("Noor");
    // A picture whose halves can be told apart: red on the left, blue on the right. Both people
    // send the same one, so any difference on screen comes from how the tile draws it.
    QImage halves(320, 240, QImage::Format_RGB32);
    halves.fill(Qt::red);
    // Overwrites the right half of each line: with a width of 320, the pixels 160 to 319 become
    // blue. A line can be treated as an array of QRgb because the format has 32 bits per pixel.
    for (int y = 0; y < halves.height(); ++y)
        std::fill_n(reinterpret_cast<QRgb*>(halves.scanLine(y)) + halves.width() / 2, halves.width() / 2,
                    qRgb(0, 0, 255));
    session().fakeMedia.showFrame(me.identity, VideoKind::camera, halves);
    session().fakeMedia.showFrame(noor.identity, VideoKind::camera, halves);
    app->waitForFrame();

    app->screenshot("call-mirror");
    QImage picture;
    // Reads one pixel of the last grabbed picture, at a share of the tile's width and a third of
    // its height. Positions in the scene are used as pixels of the picture, which holds where one
    // unit of the scene is one pixel. The picture must have been grabbed before.
    const auto colourAt = [&](const QString& name, qreal across) {
        const QQuickItem& tile = *app->find(name)->parentItem()->parentItem()->parentItem();
        return QColor(picture.pixel(tile.mapToScene({tile.width() * across, tile.height() / 3}).toPoint()));
    };
    // Once the page has faded in.
    ASSERT_TRUE(eventually([&] {
        picture = app->window().grabWindow();
        return colourAt("Noor", 0.2) == QColor(Qt::red);
    }));
    // In a mirror the halves change places: at a fifth of the width the own tile shows blue where
    // Noor's shows red, and at four fifths the other way round.
    EXPECT_EQ(colourAt("You", 0.2), QColor(Qt::blue));
    EXPECT_EQ(colourAt("You", 0.8), QColor(Qt::red));
    EXPECT_EQ(colourAt("Noor", 0.2), QColor(Qt::red));
    EXPECT_EQ(colourAt("Noor", 0.8), QColor(Qt::blue));
}

// Nine in a narrow window make tiles lower than an avatar with its name below it: the avatar gives way.
TEST_F(CallScreens, InANarrowGridEveryNameStaysClearOfItsAvatar) {
    const QString room = app.user.createRoom(Json::object({{"name", "Kitchen"}}));
    app.start();
    app->resize(QSize(380, 720));
    app.openRoom(room);
    app->click("Voice call");
    const QStringList names = {"Noor", "Kim", "Ada", "Lea", "Max", "Ida", "Tom", "Eva"};
    QList<CallParticipantView> people{participant("Me", true)};
    for (const QString& name : names) people.append(participant(name));
    session().show(people);
    // Once the tiles have moved to their places.
    ASSERT_TRUE(eventually([&] {
        const QQuickItem* last = app->find("Eva");
        return last && sceneRectOf(*last).bottom() < app->window().height();
    }));
    constexpr int kLongerThanTheMoves = 250;
    // Waits in real time, since this pause is not governed by the fake clock. The check before it
    // only says that the last name is inside the window, which can already be so while the tiles
    // still move.
    QTest::qWait(kLongerThanTheMoves);
    for (const QString& name : names) {
        // Two levels above the name is the label with its background, and the parent of that is
        // the tile. The avatar is searched within this tile, so an avatar of the same person
        // elsewhere can't be taken for it.
        const QQuickItem& label = *app->find(name)->parentItem()->parentItem();
        const QQuickItem* avatar = itemWithin(*label.parentItem(), "displayName", name);
        ASSERT_TRUE(avatar) << name.toStdString();
        EXPECT_LE(sceneRectOf(*avatar).bottom(), sceneRectOf(label).top()) << name.toStdString();
        // The avatar may shrink to make room but must not vanish: an avatar of no height would
        // also be clear of the name and pass the check above.
        EXPECT_GE(avatar->height(), 16) << name.toStdString();
    }
}

TEST_F(CallScreens, ASpeakersTileGetsTheAccentBorderAndARingThatSwellsWithTheVoice) {
    const QString room = app.user.createRoom(Json::object({{"name", "Kitchen"}}));
    app.start();
    app.openRoom(room);
    app->click("Voice call");
    CallParticipantView noor = participant("Noor");
    session().show({participant("Me", true), noor});
    app->waitFor("Noor");
    // The tile's border, and a point 10 pixels beyond its avatar, once they stand still.
    const auto looks = [&] {
        constexpr int kLongerThanTheFades = 250;
        // Starts with two invalid colours, which never equal those of a picture. The first round
        // can therefore not end the loop, and at least two pictures are compared.
        std::pair<QColor, QColor> previous;
        for (;;) {
            QTest::qWait(kLongerThanTheFades);
            const QImage picture = app->window().grabWindow();
            const QQuickItem& tile = *app->find("Noor")->parentItem()->parentItem()->parentItem();
            // The avatar is centred above the name label.
            const QPointF centre(tile.width() / 2,
                                 (tile.height() - tile.property("labelSpace").toReal()) / 2);
            // Ten pixels beyond the avatar's edge lies between the two sizes of the ring: at level
            // 0 the ring is 4 pixels wide and doesn't reach the point, at level 1 it is 14 and
            // covers it.
            const QPointF beyond = centre + QPointF(tile.property("avatarSize").toReal() / 2 + 10, 0);
            const std::pair now{QColor(picture.pixel(tile.mapToScene({1, centre.y()}).toPoint())),
                                QColor(picture.pixel(tile.mapToScene(beyond).toPoint()))};
            // Stores the new colours and compares them with those of the round before. Two equal
            // rounds, 250 milliseconds apart, mean that the fade is over; there is no limit on the
            // number of rounds.
            if (std::exchange(previous, now) == now) return now;
        }
    };
    const auto [silentBorder, silentAround] = looks();

    noor.speaking = true;
    noor.audioLevel = 0;
    session().show({participant("Me", true), noor});
    const auto [quietBorder, quietAround] = looks();
    // The border depends only on whether the person speaks, not on how loudly: it changes here at
    // level 0 and stays the same when the level goes up to 1.
    EXPECT_NE(quietBorder, silentBorder);
    EXPECT_EQ(quietAround, silentAround) << "a ring of 4 pixels";

    noor.audioLevel = 1;
    session().show({participant("Me", true), noor});
    const auto [loudBorder, loudAround] = looks();
    EXPECT_EQ(loudBorder, quietBorder);
    EXPECT_NE(loudAround, silentAround) << "a ring of 14 pixels";
}

TEST_F(CallScreens, AParticipantWhoseKeyHasNotComeIsShownAsNotYetDecryptable) {
    const QString room = app.user.createRoom(Json::object({{"name", "Kitchen"}}));
    app.start();
    app.openRoom(room);
    app->click("Voice call");
    CallParticipantView noor = participant("Noor");
    noor.undecryptable = true;
    session().show({participant("Me", true), noor, participant("Kim")});
    app->waitFor("Can't decrypt yet");
    app->screenshot("call-undecryptable");

    // The key has come: the same person is shown again with the flag cleared, and the mark must go
    // without the person leaving the call.
    noor.undecryptable = false;
    session().show({participant("Me", true), noor, participant("Kim")});
    app->waitUntilGone("Can't decrypt yet");
}

// In the low tiles of a narrow window the mark takes the avatar's place, whole and clear of the name.
TEST_F(CallScreens, InALowTileTheMarkOfNoKeyStaysWholeAndClearOfAvatarAndName) {
    const QString room = app.user.createRoom(Json::object({{"name", "Kitchen"}}));
    app.start();
    app->resize(QSize(380, 720));
    // From here on the texts to be looked up are the German ones, including those of the buttons.
    // The check for truncation below is made on the German wording of the mark.
    app.get(localeControllerProvider).setLocale(StringsDe);
    app.openRoom(room);
    app->click("Sprachanruf");
    QList<CallParticipantView> people{participant("Me", true)};
    for (int person = 1; person < 16; ++person) people.append(participant(QString("P%1").arg(person)));
    // The user is at index 0, so index 3 is "P3", the name whose tile is examined below. In the
    // second round P1, at index 1, shares a screen.
    people[3].undecryptable = true;
    // The grid's tiles, then the small ones of the strip beside a shared screen, at the top of its list.
    for (const bool sharing : {false, true}) {
        if (sharing) app->resize(QSize(1280, 720));
        people[1].screen = sharing;
        session().show(people);
        app->waitFor(sharing ? QString("Bildschirm von P1") : QString("P15"));
        constexpr int kLongerThanTheMoves = 250;
        QTest::qWait(kLongerThanTheMoves);
        const QQuickItem& mark = app->waitFor("Noch nicht entschlüsselbar");
        // Text that is cut short reports it through this property. A mark in a low tile could lie
        // in the right place and still not be readable.
        EXPECT_FALSE(mark.property("truncated").toBool()) << sharing;
        app->screenshot(QString::fromLatin1(sharing ? "call-strip-tile-mark" : "call-low-tile-mark"));
        const QQuickItem& name = *app->find("P3")->parentItem()->parentItem();
        const QQuickItem& tile = *name.parentItem();
        // The box of the mark is two levels above its text. This box, with its padding, has to lie
        // inside the tile and must not touch the name, not just the text itself.
        const QRectF markRect = sceneRectOf(*mark.parentItem()->parentItem());
        EXPECT_TRUE(sceneRectOf(tile).contains(markRect)) << sharing;
        EXPECT_FALSE(markRect.intersects(sceneRectOf(name))) << sharing;
        const QQuickItem* avatar = itemWithin(tile, "displayName", "P3");
        ASSERT_TRUE(avatar);
        // Where the avatar still shows, it is of a size to be seen.
        if (avatar->isVisible()) {
            EXPECT_FALSE(markRect.intersects(sceneRectOf(*avatar))) << sharing;
            EXPECT_GE(avatar->height(), 32) << sharing;
        }
    }
}

// Six buttons of a voice channel do not fit in one row of a narrow window: each row stands centred.
TEST_F(CallScreens, InANarrowWindowTheControlsFlowInCentredRows) {
    const QString lounge = app.user.createRoom(Json::object(
        {{"name", "Lounge"}, {"creation_content", Json::object({{"type", "org.matrix.msc3417.call"}})}}));
    app.start();
    app->resize(QSize(380, 720));
    app->click("Lounge");
    app->waitFor("Deafen (hear nobody, mute microphone)");
    // The middle of a row, from the left edge of its first button to the right edge of its last. A
    // row from 20 to 360 has its middle at 190, which is half of a window 380 wide. With the same
    // button given twice, it is the middle of that button.
    const auto middleOf = [&](const QString& first, const QString& last) {
        return (sceneRectOf(*app->find(first)).left() + sceneRectOf(*app->find(last)).right()) / 2;
    };
    const qreal middle = app->window().width() / 2.0;
    // Once the screen has come in.
    ASSERT_TRUE(eventually([&] { return std::abs(middleOf("Hang up", "Hang up") - middle) < 1; }))
        << middleOf("Hang up", "Hang up");
    // The first row runs from "Mute" to "Audio output" and is centred by itself. "Hang up" was
    // checked as centred above and must lie wholly below that row.
    EXPECT_NEAR(middleOf("Mute", "Audio output"), middle, 1);
    EXPECT_GT(sceneRectOf(*app->find("Hang up")).top(), sceneRectOf(*app->find("Mute")).bottom());
}

// Where the bar is too narrow for title and status, the status gives way.
TEST_F(CallScreens, TheBarOfANarrowWindowKeepsItsTitleWhileReconnecting) {
    const QString room = app.user.createRoom(Json::object({{"name", "Kitchen"}}));
    app.start();
    app->resize(QSize(380, 720));
    app.get(localeControllerProvider).setLocale(StringsDe);
    app.openRoom(room);
    app->click("Sprachanruf");
    app->click("Zurück zum Chat (der Anruf läuft weiter)");
    app->waitFor("Zurück zum Anruf");
    session().report(MediaConnection::reconnecting);
    app->waitFor(QString::fromUtf8("Verbindung wird wiederhergestellt…"));
    const auto titles = app->window().contentItem()->findChildren<QQuickItem*>();
    // The name of the room can be on screen several times. The one sought is a visible text whose
    // upper edge is within the first 48 pixels of the window, where the bar of the call lies.
    const auto title = std::ranges::find_if(titles, [](const QQuickItem* item) {
        return item->isVisible() && item->inherits("QQuickText") &&
               item->property("text").toString() == QStringLiteral("Kitchen") &&
               item->mapToScene({}).y() < 48;
    });
    ASSERT_NE(title, titles.end());
    // The bar lays its row out again at the next frame, under load some frames after the status changed.
    const QPointer<QQuickItem> shown = *title;
    EXPECT_TRUE(eventually([shown] { return shown && !shown->property("truncated").toBool(); }));
}

TEST_F(CallScreens, PushToTalkTakesAFunctionKeyAndClosesTheMicrophoneWhenTheWindowLosesFocus) {
    const QString room = app.user.createRoom(Json::object({{"name", "Kitchen"}}));
    app.start();
    app.go(settingsLocation("chat"));
    app->waitFor(QString::fromUtf8("Off — set a key to talk only while you hold it"));
    EXPECT_TRUE(app->shows("Play a sound for incoming calls. Off: they only show on screen."));
    app->screenshot("call-settings");
    app->click("Push to talk");
    app->waitFor(
        "Press the key you want to hold while talking. It only works while Ostrel is in the foreground.");
    // Space is refused because it types text, and the setting goes on waiting for a key, so the
    // next press of F8 is taken without another click.
    app->press(Qt::Key_Space);
    app->waitFor(QString::fromUtf8(
        "This key types text or moves focus. Pick a function key (F1–F12) or a modifier such as Ctrl."));
    app->press(Qt::Key_F8);
    app->waitFor("Hold F8 to talk; calls start muted");
    EXPECT_EQ(app.get(callPrefsProvider).prefs().pushToTalkKey, int(Qt::Key_F8));

    app.openRoom(room);
    app->click("Voice call");
    app->waitFor("Unmute");
    // With a key for push-to-talk set, a call starts with the microphone off, even though it is an
    // ordinary voice call.
    EXPECT_FALSE(session().joinedWith.micOn);
    QTest::keyPress(&app->window(), Qt::Key_F8);
    settle();
    // A second press without a release between them. The key is already held, so the microphone
    // must not be switched on a second time and the count stays at 1.
    QTest::keyPress(&app->window(), Qt::Key_F8, {}, -1);
    settle();
    EXPECT_EQ(session().fakeMedia.operations.count("microphone on"), 1);
    // Sends the signal by hand that Qt gives when the application loses focus. The release of the
    // key would go to another window then, so the microphone has to be closed at this moment.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    settle();
    EXPECT_EQ(session().fakeMedia.operations.count("microphone off"), 1);
    // The release comes after the microphone was already closed. It must not open it again.
    QTest::keyRelease(&app->window(), Qt::Key_F8);
    settle();
    EXPECT_EQ(session().fakeMedia.operations.count("microphone on"), 1);
}

TEST_F(CallScreens, RemoteControlRequestsAreAllowedUntilTheirSwitchIsTurnedOff) {
    app.start();
    app.go(settingsLocation("chat"));
    app->waitFor(
        "While you share your screen, others in the call can ask to control it – you decide every time");
    EXPECT_TRUE(app.get(callPrefsProvider).prefs().remoteControl);
    app->centreOf("Allow remote-control requests");
    app->screenshot("call-settings-remote-control");
    app->click("Allow remote-control requests");
    EXPECT_TRUE(eventually([&] { return !app.get(callPrefsProvider).prefs().remoteControl; }));
}

TEST_F(CallScreens, PushToTalkTellsTheRightControlKeyFromTheLeftOne) {
    // The scan codes of this system's windowing, which Qt's key ids do not carry.
    constexpr quint32 kLeftControl = 37;
    constexpr quint32 kRightControl = 105;
    const auto send = [&](QEvent::Type type, quint32 scanCode) {
        // Both control keys have the same Qt key, so only the native scan code in the event tells
        // them apart. The event is built and sent by hand to carry that code.
        QKeyEvent event(type, Qt::Key_Control,
                        type == QEvent::KeyPress ? Qt::ControlModifier : Qt::NoModifier, scanCode, 0, 0);
        QCoreApplication::sendEvent(&app->window(), &event);
        settle();
    };
    const QString room = app.user.createRoom(Json::object({{"name", "Kitchen"}}));
    app.start();
    app.go(settingsLocation("chat"));
    app->click("Push to talk");
    app->waitFor(
        "Press the key you want to hold while talking. It only works while Ostrel is in the foreground.");
    // The setting takes the right key from a press followed by its release, and the text shows
    // that the side was recognised and kept.
    send(QEvent::KeyPress, kRightControl);
    send(QEvent::KeyRelease, kRightControl);
    app->waitFor("Hold Right Ctrl to talk; calls start muted");

    app.openRoom(room);
    app->click("Voice call");
    app->waitFor("Unmute");
    const auto count = [&](const QString& operation) {
        return session().fakeMedia.operations.count(operation);
    };
    // A full press and release of the other control key must do nothing at all, which is why the
    // counts for on and for off are both 0.
    send(QEvent::KeyPress, kLeftControl);
    send(QEvent::KeyRelease, kLeftControl);
    EXPECT_EQ(count("microphone on"), 0);
    EXPECT_EQ(count("microphone off"), 0);
    send(QEvent::KeyPress, kRightControl);
    EXPECT_EQ(count("microphone on"), 1);
    send(QEvent::KeyRelease, kRightControl);
    EXPECT_EQ(count("microphone off"), 1);
}

TEST_F(CallScreens, AVoiceChannelShowsWhoIsInItAndJoiningSoundsOnlyLaterArrivals) {
    const QString lounge = app.user.createRoom(
        Json::object({{"name", "Lounge"},
                      {"creation_content", Json::object({{"type", "org.matrix.msc3417.call"}})},
                      {"power_level_content_override",
                       Json::object({{"events", Json::object({{kCallMemberType, 0}})}})}}));
    // Nine people, each with an account, a place in the room and a membership in its call. The
    // order within the loop is fixed: without the invite a guest can't join, and without having
    // joined can't write the membership.
    QList<RawUser> people;
    for (int i = 0; i < 9; ++i) {
        people.append(RawUser::create(QString("guest%1-").arg(i)));
        people.back().setDisplayName(QString("Guest %1").arg(i));
        app.user.invite(lounge, people.back().id);
        people.back().join(lounge);
        joinCall(people.back(), lounge, "DEVICE");
    }
    app.start();
    // The row shows six of the nine people, Guest 0 to Guest 5, and counts the remaining three as
    // "+3".
    app->waitFor("+3");
    app->waitFor("9 people in the voice channel");
    app->waitFor("Guest 5");
    EXPECT_FALSE(app->shows("Guest 6"));
    app->screenshot("voice-channel-row");

    app->click("Lounge");
    app->waitFor("Deafen (hear nobody, mute microphone)");
    EXPECT_TRUE(session().joinedWith.micOn);
    app->waitFor("Open chat");
    app->waitFor("Channel options");
    QList<CallParticipantView> present{participant("Me", true), participant("Ada")};
    // Ada is there from the first list on. There is one cue for this list, not one for each person
    // in it.
    session().show(present);
    EXPECT_EQ(sounds->played, QStringList{"cue join"});
    present.append(participant("Kim"));
    // Kim arrives 1400 milliseconds after the first list and makes no sound. Kim leaves 100
    // milliseconds later, at 1500, and this is heard. People who were already in the channel may
    // turn up a little late, and they must not sound like new arrivals.
    clock->advance(1400ms);
    session().show(present);
    EXPECT_EQ(sounds->played, QStringList{"cue join"});
    clock->advance(100ms);
    present.removeLast();
    session().show(present);
    EXPECT_EQ(sounds->played, (QStringList{"cue join", "cue leave"}));
    app->screenshot("voice-channel-call");

    // Off the call screen, the bar's deafen button has no snack to tell a failure: the console has it.
    app->click("Back to the chat (the call continues)");
    // The deafen button has the same text on the call screen and in the bar. Waiting until the
    // call screen is gone makes sure that the click below meets the one in the bar.
    app->waitUntilGone("Back to the chat (the call continues)");
    // Has to exist before the failing click, since it is there to hear what is written from then
    // on.
    const ConsoleLines console;
    session().fakeMedia.failWith = "The headset is gone.";
    app->click("Deafen (hear nobody, mute microphone)");
    EXPECT_TRUE(eventually([&] { return console.told("Ostrel: deafen failed (", "The headset is gone."); }));
    // The failure is taken back so that hanging up works on media that answer normally again.
    session().fakeMedia.failWith.reset();

    app->click("Hang up");
    // The second leave cue belongs to the user's own hanging up.
    EXPECT_EQ(sounds->played, (QStringList{"cue join", "cue leave", "cue leave"}));
}

TEST_F(CallScreens, AVoiceChannelIsCreatedInASpaceAndJoinedFromIt) {
    const QString space = app.user.createRoom(
        Json::object({{"name", "Family"}, {"creation_content", Json::object({{"type", "m.space"}})}}));
    app.start();
    app.room(space);
    app.go(spaceLocation(matrix::RoomId(space)));
    app->click("Create voice channel");
    // The blanks around the name are there on purpose: the message and the list must show the name
    // without them.
    app->fill("Name", "  Lounge ");
    app->click("Create");
    app->waitFor("Created voice channel Lounge");
    app->waitFor("Lounge");
    // Reads the state of the space from the server rather than from the application. The state key
    // of the child event is the room id of the new channel, which the following requests need.
    const Json children = app.user.request("GET", "v3/rooms/" + space + "/state");
    QString channel;
    for (const JsonView event : children.view().elements()) {
        if (event["type"].toString() == "m.space.child") channel = event["state_key"].toString();
    }
    ASSERT_FALSE(channel.isEmpty());
    const Json create = app.user.request("GET", "v3/rooms/" + channel + "/state/m.room.create/");
    EXPECT_EQ(create["type"].toString(), "org.matrix.msc3417.call");
    const Json levels = app.user.request("GET", "v3/rooms/" + channel + "/state/m.room.power_levels/");
    // Level 0 lets every member join calls in the new channel, and the join rule "restricted" lets
    // members of another room, such as the space, come in without an invitation.
    EXPECT_EQ(levels["events"][kCallMemberType].toInt(), 0);
    const Json rules = app.user.request("GET", "v3/rooms/" + channel + "/state/m.room.join_rules/");
    EXPECT_EQ(rules["join_rule"].toString(), "restricted");

    app->click("Lounge");
    app->waitFor("Deafen (hear nobody, mute microphone)");
}

TEST_F(CallScreens, AnAccountThatIsNotShownRingsToo) {
    const RawUser noor = RawUser::create("noor");
    const QString room = roomWith(noor, "Kitchen");
    app.start();
    app.room(room);
    // Kept before the second account is added, because the new one becomes the active account,
    // which the next check makes sure of. The ring then has to be answered by the account it was
    // for, not by the one on screen.
    const QString first = app.client().name();
    app.addAccount(RawUser::create("second"));
    ASSERT_NE(app.get(accountsProvider).state().activeName, first);
    ring(noor, room, false);
    app->waitFor("Incoming voice call");
    app->click("Accept");
    app->waitFor("Mute");
    EXPECT_EQ(calls().state().account, first);
}

TEST_F(CallScreens, AnswerOnAnotherOwnDeviceStopsTheRingingWithoutAMissedCall) {
    const RawUser noor = RawUser::create("noor");
    const QString room = roomWith(noor, "Kitchen");
    app.start();
    // Notifications are switched on so that a missed call would be posted; only then does an empty
    // list at the end mean something.
    app.get(notificationServiceProvider).enable(app.client());
    app.room(room);
    ring(noor, room, false);
    app->waitFor("Incoming voice call");
    // The user's own account joins the room's call from another device. No event answers the ring
    // directly, so the application must conclude from this membership that the call was taken
    // there.
    joinCall(app.user, room, "OTHERDEVICE");
    app->waitUntilGone("Incoming voice call");
    EXPECT_EQ(calls().state().endReason, CallEndReason::answeredElsewhere);
    EXPECT_EQ(sounds->played, (QStringList{"ringtone 100", "stop"}));
    settle();
    EXPECT_TRUE(app.profile().notifications->posted.isEmpty());
}

TEST_F(CallScreens, WhoMayChangeTheLevelsIsAskedToOpenCallsToEveryone) {
    const RawUser noor = RawUser::create("noor");
    const QString room = closedToCalls(noor, "Kitchen");
    app.start();
    app.openRoom(room);
    app->click("Voice call");
    app->waitFor("Enable calls in this room?");
    app->click("Enable calls");
    app->waitFor("Hang up");
    // Read by the owner from the server, so it shows what was really stored. Only the entry for
    // the call membership may be new: the two entries under events, the default of 50 and the
    // owner's 100 must be as they were, and the user must not have gained a level.
    const Json levels = noor.request("GET", "v3/rooms/" + room + "/state/m.room.power_levels/");
    EXPECT_EQ(levels["events"][kCallMemberType].toInt(), 0);
    EXPECT_EQ(levels["events"]["m.room.power_levels"].toInt(), 0);
    EXPECT_EQ(levels["events"].size(), 2);
    EXPECT_EQ(levels["state_default"].toInt(), 50);
    EXPECT_FALSE(levels["users"][app.user.id].exists());
    EXPECT_EQ(levels["users"][noor.id].toInt(), 100);
}

TEST_F(CallScreens, JoiningAVoiceChannelDuringAnotherCallAsksFirst) {
    const QString kitchen = app.user.createRoom(Json::object({{"name", "Kitchen"}}));
    const QString lounge = app.user.createRoom(Json::object(
        {{"name", "Lounge"}, {"creation_content", Json::object({{"type", "org.matrix.msc3417.call"}})}}));
    app.start();
    app.openRoom(kitchen);
    app->click("Voice call");
    app->waitFor("Hang up");
    app->click("Back to the chat (the call continues)");
    app->click("Lounge");
    app->waitFor("Leave the current call?");
    app->click("Leave and join");
    app->waitFor("Deafen (hear nobody, mute microphone)");
    EXPECT_EQ(calls().state().roomId, matrix::RoomId(lounge));
    // The first call was left exactly once, by "Leave and join". The state above already belongs
    // to the lounge.
    EXPECT_EQ(backend->leaves.front(), 1);
}

TEST_F(CallScreens, TheSpacesOverviewShowsItsOccupiedVoiceChannels) {
    const RawUser noor = RawUser::create("noor");
    noor.setDisplayName("Noor");
    const auto [space, lounge] = spaceWithChannel(noor);
    app.start();
    app.get(chatPrefsProvider).setHomeLayout(HomeLayout::spacesFirst);
    app->waitFor("Family");
    // Gives the empty channel time to appear wrongly before its absence is checked.
    settle();
    EXPECT_FALSE(app->shows("Lounge")) << "nobody is in it";

    joinCall(noor, lounge, "PHONE");
    app->waitFor("Lounge");
    app->waitFor("1 person in the voice channel");
    app->screenshot("voice-channels-of-a-space");
    app->click("Lounge");
    app->waitFor("Deafen (hear nobody, mute microphone)");
}

TEST_F(CallScreens, ASpaceScreenShowsWhoIsInAVoiceChannelAndItsOptionsOnALongPress) {
    const RawUser noor = RawUser::create("noor");
    noor.setDisplayName("Noor");
    const auto [space, lounge] = spaceWithChannel(noor);
    joinCall(noor, lounge, "PHONE");
    app.start();
    app.room(lounge);
    app.go(spaceLocation(matrix::RoomId(space)));
    app->waitFor("1 person in the voice channel");
    app->waitFor("Noor");
    app->screenshot("voice-channel-in-a-space");

    const auto autoMuted = [&] {
        return app.get(callPrefsProvider).prefs().autoMuteRooms.contains(matrix::RoomId(lounge));
    };
    // The channel's mark explains itself when the pointer rests on it.
    const QQuickItem& mark = app->waitFor("Voice channel");
    const auto explained = [&] {
        // A tooltip is a popup and not an item, so it isn't among the child items; it is searched
        // for among the objects instead. It may exist before it is opened, which is why being
        // opened is part of the condition.
        return std::ranges::any_of(mark.findChildren<QObject*>(), [](const QObject* tip) {
            return tip->inherits("QQuickToolTip") && tip->property("opened").toBool() &&
                   tip->property("text").toString() == "Voice channel";
        });
    };
    EXPECT_FALSE(explained());
    app->hover("Voice channel");
    EXPECT_TRUE(eventually(explained));
    app->screenshot("voice-channel-mark");

    app->longPress("Lounge");
    app->waitFor("Joins with the microphone on");
    app->screenshot("voice-channel-options");
    // Another device turns it on through the synced settings while the sheet is open.
    app.get(sharedPreferencesProvider).setStringList("ostrel.calls.autoMuteRooms", {lounge});
    app->waitFor("Joins with the microphone off");
    // The rooms are now on the list through the synced setting, so this click has to take the
    // lounge off again. If the sheet still held its old state from before the change, the click
    // would switch the setting on and the check below would fail.
    app->click("Mute my microphone when I join");
    app->waitUntilGone("Joins with the microphone off");
    EXPECT_TRUE(eventually([&] { return !autoMuted(); }));
    app->longPress("Lounge");
    app->click("Joins with the microphone on");
    EXPECT_TRUE(eventually(autoMuted));
}

TEST_F(CallScreens, ASpacesEntryInTheOverviewCreatesAVoiceChannel) {
    const QString space = app.user.createRoom(
        Json::object({{"name", "Family"}, {"creation_content", Json::object({{"type", "m.space"}})}}));
    app.start();
    app.room(space);
    app.get(chatPrefsProvider).setHomeLayout(HomeLayout::spacesFirst);
    // The menu of the entry opens on a right click; a plain click would be the ordinary action of
    // the entry.
    app->click("Family", Qt::RightButton);
    app->click("Create voice channel");
    app->fill("Name", "Hall");
    app->click("Create");
    app->waitFor("Created voice channel Hall");
    const Json state = app.user.request("GET", "v3/rooms/" + space + "/state");
    // Each child event adds 1 to the count, as true converts to 1. Exactly one is expected, so a
    // channel linked twice or not at all is noticed.
    int children = 0;
    for (const JsonView event : state.view().elements())
        children += event["type"].toString() == "m.space.child";
    EXPECT_EQ(children, 1);
}

TEST_F(CallScreens, Screenshots) {
    const RawUser noor = RawUser::create("noor");
    const QString kitchen = roomWith(noor, "Kitchen");
    const QString garden = roomWith(noor, "Garden");
    // Calls are closed to members in the attic, which the user may open.
    const QString attic = closedToCalls(noor, "Attic");
    const auto [space, lounge] = spaceWithChannel(noor);
    // Noor stays in the lounge for the whole run, so the space shows one person in the channel in
    // every round.
    joinCall(noor, lounge, "PHONE");
    app.start();
    app.room(garden);
    app.room(lounge);
    app.room(attic);
    // Sets the right control key, so that the settings at the end of each round show a key whose
    // side is named.
    app.get(callPrefsProvider).setPushToTalkKey(pushToTalkKeyId(Qt::Key_Control, 105));
    const QStringList names = {"Noor", "Kim", "Ada", "Lea", "Max", "Ida", "Tom", "Eva",
                               "Jan",  "Uli", "Ole", "Pia", "Rob", "Sam", "Zoe"};
    // Each state that a tile shows: muted, speaking, with a camera, not yet decryptable, still connecting.
    QList<CallParticipantView> states{participant("Me", true), participant("Noor"), participant("Kim"),
                                      participant("Ada"),      participant("Lea"),  participant("Max")};
    states[0].muted = true;
    states[1].speaking = true;
    states[1].audioLevel = 0.6;
    states[2].camera = true;
    states[3].undecryptable = true;
    states[4].inMedia = false;
    states[5].muted = true;
    const auto frameOf = [](QColor colour) {
        QImage frame(320, 240, QImage::Format_RGB32);
        frame.fill(colour);
        return frame;
    };
    // Walks through every pairing of language, theme and width. The rounds share one application
    // and its rooms, so each must end as it began: dialogs closed, the call idle and the kitchen
    // without a call. The waits after each picture see to that, and a step added here needs the
    // same.
    for (const Strings strings : kSupportedLocales) {
        for (const QString& theme : {QString("navy"), QString("daylight")}) {
            for (const bool narrow : {false, true}) {
                // The texts come from the language of the round, so the lookups below follow it
                // instead of being written out in English.
                const CallStrings texts(strings);
                const QString suffix = u'-' + strings.languageCode() + u'-' + theme +
                                       QString::fromLatin1(narrow ? "-narrow" : "-wide");
                // Joins the parts to a name of its own for each picture, such as "call-header"
                // followed by the language, the theme and "-wide" or "-narrow". Without the suffix
                // the rounds would overwrite one another.
                const auto save = [&](const QString& name) { app->screenshot("call-" + name + suffix); };
                app.get(localeControllerProvider).setLocale(strings);
                app.get(themeControllerProvider).setThemeId(theme);
                app->resize(narrow ? QSize(380, 720) : QSize(1280, 720));

                app.openRoom(attic);
                app->click(texts.voiceCall());
                app->waitFor(texts.enableTitle());
                save("enable");
                // The question is dismissed and not accepted. Accepting it would open the attic to
                // calls for good, and the next round would no longer be asked.
                app->press(Qt::Key_Escape);
                app->waitUntilGone(texts.enableTitle());

                app.openRoom(kitchen);
                app->waitFor(texts.videoCall());
                save("header");
                backend->joinAtOnce = false;
                app->click(texts.voiceCall());
                app->waitFor(texts.connecting());
                save("waiting");
                QList<CallParticipantView> people{participant("Me", true)};
                session().show(people);
                session().finishJoin();
                for (const QString& name : names) {
                    // The count is taken before the next person is added, so the pictures show 1,
                    // 2, 4 and 9 people. The fifteen names and the user make sixteen, which are
                    // saved after the loop.
                    const int count = people.size();
                    if (count == 1 || count == 2 || count == 4 || count == 9) {
                        app->waitFor(people.back().isLocal ? texts.you() : people.back().displayName);
                        save(QString("grid-%1").arg(count));
                    }
                    people.append(participant(name));
                    // In the lowest tiles too, the mark stays clear of the avatar.
                    people.back().undecryptable = name == "Uli";
                    session().show(people);
                }
                app->waitFor(people.back().displayName);
                save("grid-16");

                session().show(states);
                app->waitFor(texts.cannotDecryptYet());
                session().fakeMedia.showFrame(states[2].identity, VideoKind::camera, frameOf(Qt::darkGreen));
                app->waitForFrame();
                save("tiles");

                // A copy, so that states itself stays without a screen. Showing states again
                // afterwards is what ends the share.
                CallParticipantView sharer = states[1];
                sharer.screen = true;
                session().show({states[0], sharer, states[2], states[3], states[4], states[5]});
                app->waitFor(texts.screenOf("Noor"));
                session().fakeMedia.showFrame(sharer.identity, VideoKind::screen, frameOf(Qt::darkCyan));
                app->waitForFrame();
                save("share");
                session().show(states);
                app->waitUntilGone(texts.screenOf("Noor"));

                session().fakeMedia.outputs = {{"speakers", "Speakers"}, {"headset", "USB headset"}};
                app->click(texts.audioOutput());
                app->waitFor("USB headset");
                save("outputs");
                app->press(Qt::Key_Escape);
                app->waitUntilGone("USB headset");

                session().fakeMedia.screens = {{"screen:0", "Screen 1", false, pictureOf(Qt::darkCyan)},
                                               {"screen:1", "Screen 2", false, {}}};
                app->click(texts.shareScreen());
                app->waitFor("Screen 2");
                app->click("Screen 1");
                save("picker");
                // Leaves the picker with a source chosen but not shared, so that no share goes on
                // into the following pictures.
                app->press(Qt::Key_Escape);
                app->waitUntilGone(texts.screens());

                app->click(texts.backToChat());
                app->waitFor(texts.backToCall());
                save("bar");
                session().report(MediaConnection::reconnecting);
                app->waitFor(texts.reconnecting());
                save("bar-reconnecting");
                session().report(MediaConnection::connected);
                app->waitUntilGone(texts.reconnecting());

                // Joining a voice channel during this call asks first.
                app.go(spaceLocation(matrix::RoomId(space)));
                app->click("Lounge");
                app->waitFor(texts.leaveTitle());
                save("leave");
                app->press(Qt::Key_Escape);
                app->waitUntilGone(texts.leaveTitle());

                app.openRoom(kitchen);
                app->click(texts.backToCall());
                app->click(texts.hangUp());
                app->waitFor(texts.callEnded());
                save("ended");
                clock->advance(CallController::kEndShown);
                // The next call can only begin from idle. The end view is still up until the fake
                // clock has moved, so both the advance and this wait are needed before the room
                // offers its buttons again.
                ASSERT_TRUE(eventually([&] { return calls().state().phase == CallPhase::idle; }));
                app->waitFor(texts.voiceCall());

                joinCall(noor, kitchen, "PHONE");
                app->waitFor(texts.callInProgressWith(1));
                save("banner");
                // Names the device explicitly, because joinCall() above used "PHONE" and the
                // default would clear another membership and leave the banner standing.
                leaveCall(noor, kitchen, "PHONE");
                app->waitUntilGone(texts.callInProgressWith(1));

                ring(noor, garden, true);
                app->waitFor(texts.incomingVideo());
                save("incoming");
                app->click(texts.decline());
                app->waitUntilGone(texts.incomingVideo());
                // A declined ring passes through an end state as well, which has to run out before
                // the next round rings or calls.
                clock->advance(CallController::kEndShown);
                ASSERT_TRUE(eventually([&] { return calls().state().phase == CallPhase::idle; }));

                app.go(spaceLocation(matrix::RoomId(space)));
                app->waitFor(texts.peopleInChannel(1));
                save("space");
                app->longPress("Lounge");
                app->waitFor(texts.joinsUnmuted());
                save("channel-options");
                app->press(Qt::Key_Escape);
                app->waitUntilGone(texts.joinsUnmuted());
                app->click(texts.createVoiceChannel());
                app->waitFor(texts.recommendedForPrivateRooms());
                save("create-channel");
                app->press(Qt::Key_Escape);
                app->waitUntilGone(texts.recommendedForPrivateRooms());

                app->click("Lounge");
                app->waitFor(texts.deafen());
                session().show({participant("Me", true), participant("Noor")});
                app->waitFor("Noor");
                save("channel-call");
                app->click(texts.channelOptions());
                app->waitFor(texts.muteOnJoin());
                save("channel-menu");
                app->press(Qt::Key_Escape);
                app->waitUntilGone(texts.muteOnJoin());
                app->click(texts.backToChat());
                // The deafen text is on the call screen and in the bar; only after the screen has
                // gone does finding it mean that the bar is there.
                app->waitUntilGone(texts.backToChat());
                app->waitFor(texts.deafen());
                save("channel-bar");
                app->click(texts.hangUp());
                clock->advance(CallController::kEndShown);
                ASSERT_TRUE(eventually([&] { return calls().state().phase == CallPhase::idle; }));

                app.go(settingsLocation("chat"));
                app->waitFor(
                    texts.pushToTalkOn(pushToTalkKeyLabel(pushToTalkKeyId(Qt::Key_Control, 105), strings)));
                app->hover(texts.pushToTalk());
                save("settings");
                // And the section from its caption on, above push-to-talk in a narrow window.
                app->centreOf(texts.section().toUpper());
                save("settings-calls");
            }
        }
    }
}

// A disabled button is never hovered, so its tooltip would never show: the buttons look disabled, and a press
// says why.
TEST(CallScreensWithoutServer, BothButtonsLookDisabledAndSayWhyWhenPressed) {
    // Stands alone instead of using the fixture, so no focus is put in place and the application
    // finds no call server.
    SignedInApp app;
    const QString room = app.user.createRoom(Json::object({{"name", "Kitchen"}}));
    app.start();
    app.openRoom(room);
    app->waitFor(kNoServer);
    int buttons = 0;
    for (const QQuickItem* button : app->window().contentItem()->findChildren<QQuickItem*>()) {
        // Both call buttons carry the reason as their text here. Counting the visible ones and
        // expecting 2 makes sure that the check for their look isn't passed by finding no button
        // at all.
        if (!button->isVisible() || button->property("text").toString() != kNoServer) continue;
        ++buttons;
        EXPECT_TRUE(button->property("dimmed").toBool());
    }
    EXPECT_EQ(buttons, 2);

    app->click(kNoServer);
    const Overlays& overlays = app.get(overlaysProvider);
    ASSERT_TRUE(eventually([&] { return overlays.isSnackShown(); }));
    EXPECT_EQ(overlays.snack().text, kNoServer);
    app->screenshot("call-buttons-without-server");
    // The press only explains: the route is still that of the room, so no call screen was opened.
    EXPECT_EQ(app.get(routerProvider).location(), roomLocation(matrix::RoomId(room)));
}

}  // namespace
}  // namespace ostrel::test
