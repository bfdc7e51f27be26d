/*
 * Runs the notification service inside a signed-in application, against a homeserver reached
 * through a proxy that can be scripted or taken down. Ann, a second user, sends messages to a
 * shared room; the service posts to a fake desktop, whose posted list records every notification
 * handed over and whose shown map holds those still visible, by id. Clicks and replies go the
 * other way, through the desktop's responded signal. Checks that nothing was posted must call
 * drain() or settle() first, or they would pass merely by being early.
 */
#include "core/notifications/notification_service.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/matrix/accounts.h"
#include "core/notifications/call_notices.h"
#include "core/notifications/notification_ids.h"
#include "core/notifications/remote_control_notice.h"
#include "core/prefs/level_markers.h"
#include "core/router/locations.h"
#include "core/router/router.h"
#include "matrix/push/push_rules.h"
#include "matrix/rooms/room.h"
#include "platform/preference_store.h"
#include "support/scripted_server.h"
#include "window/signed_in_app.h"

namespace ostrel::test {
namespace {

using matrix::EventId;
using matrix::RoomId;
using testing::IsEmpty;

class Notifications : public testing::Test {
protected:
    // The room exists and is joined before the application starts, and notifications are switched
    // on last, because enable() needs the running client.
    void SetUp() override {
        ann.setDisplayName("Ann");
        room = sharedRoom("Team");
        app.start();
        service().enable(app.client());
    }

    QString sharedRoom(const QString& name) {
        const QString id =
            ann.createRoom(Json::object({{"name", name}, {"invite", QStringList{app.user.id}}}));
        app.user.join(id);
        return id;
    }

    /// Sends, and waits until the message has been posted.
    DesktopNotification notified(const QString& body) {
        // Taken before sending, so that a quick notification cannot be missed. Failure is an
        // exception because gtest's ASSERT macros work only in functions returning void.
        const qsizetype before = desktop.posted.size();
        ann.sendText(room, body);
        if (!eventually([&] { return desktop.posted.size() > before; }))
            throw std::runtime_error("Nothing was posted");
        return desktop.posted.last();
    }

    /// Returns once all that was sent before has had its chance to be posted.
    void drain() {
        // The user's own message in another room serves as a marker: it is sent last, so when the
        // client shows it as the room's last event, what was sent earlier has been synced as well.
        // settle() then leaves time for posting.
        const EventId last(app.user.sendText(probe, "probe"));
        ASSERT_TRUE(eventually([&] { return app.room(probe).lastEvent()->id == last; }));
        settle();
    }

    // Looked up on each call, so that after app.restart() a test reaches the service of the
    // running application.
    NotificationService& service() { return app.get(notificationServiceProvider); }
    PreferenceStore& preferences() { return app.get(sharedPreferencesProvider); }

    // The order of the members matters: app needs the proxy's address, and desktop, probe and the
    // tests' rooms depend on app. The desktop belongs to the profile, which outlives a restart, so
    // the reference stays valid.
    ScriptedServer proxy{{.upstream = sharedHomeserver()}};
    SignedInApp app{{.via = proxy.url()}};
    FakeNotifications& desktop = *app.profile().notifications;
    const RawUser ann = RawUser::create("ann");
    const QString probe = app.user.createRoom();
    QString room;
};

TEST_F(Notifications, TheLevelDecidesAboutSoundAndSilence) {
    EXPECT_FALSE(notified("one").isSilent);
    LevelMarkers{.silent = {RoomId(room)}}.write(preferences(), "ostrel");
    EXPECT_TRUE(notified("two").isSilent);

    // Marking the room as a favourite outweighs its silent marker, so "three" sounds again. The
    // drain lets the tag reach the client before the message does.
    app.user.request("PUT", "v3/user/" + app.user.id + "/rooms/" + room + "/tags/m.favourite",
                     Json::object());
    drain();
    EXPECT_FALSE(notified("three").isSilent);
    // The device-wide switch in turn outweighs the favourite.
    service().setDeviceSound(false);
    EXPECT_TRUE(notified("four").isSilent);

    // Neither the call event, though it mentions the user, nor a message in a ghosted room posts
    // anything, so the count stays at the four messages above. They share one visible
    // notification, as they belong to one chat.
    ann.send(room, "org.matrix.msc4075.rtc.notification",
             Json().setAt({"m.mentions", "user_ids"}, QStringList{app.user.id}));
    drain();
    LevelMarkers{.ghosted = {RoomId(room)}}.write(preferences(), "ostrel");
    ann.sendText(room, "unseen");
    drain();
    EXPECT_EQ(desktop.posted.size(), 4);
    EXPECT_EQ(desktop.shown.size(), 1);
}

TEST_F(Notifications, AGroupOutlastsARestartAndStartsAfreshOnceRead) {
    preferences().setBool("ostrel.lock.hideNotificationContent", true);
    const DesktopNotification first = notified("one");
    EXPECT_EQ(first.body, "New message");
    // The id and the count come from storage: the message after the restart replaces the earlier
    // notification and is counted as the second.
    app.restart();
    const DesktopNotification second = notified("two");
    EXPECT_EQ(second.id, first.id);
    EXPECT_EQ(second.body, "2 new messages");

    // With this preference off, reading leaves the notification visible but still ends its group,
    // so "three" counts from one again and does not say "2 new messages" or more.
    preferences().setBool("ostrel.chat.notifyHideStale", false);
    const QString newest = NotificationTarget::decode(second.payload)->event->toString();
    app.user.request("POST", "v3/rooms/" + room + "/receipt/m.read/" + newest, Json::object());
    drain();
    EXPECT_EQ(desktop.shown.size(), 1);
    EXPECT_EQ(notified("three").body, "New message");

    preferences().setBool("ostrel.chat.notifyHideStale", true);
    // With the preference on again, leaving the room removes what is shown for it.
    app.user.leave(room);
    EXPECT_TRUE(eventually([&] { return desktop.shown.isEmpty(); }));
}

TEST_F(Notifications, TheSwitchBelongsToTheUserOfTheSlot) {
    notified("one");
    await(service().disable(app.client()));
    EXPECT_THAT(desktop.shown, IsEmpty());
    ann.sendText(room, "two");
    drain();
    EXPECT_THAT(desktop.shown, IsEmpty());
    // Off by the user's choice counts as decided, unlike the untouched state that a new user finds
    // below.
    EXPECT_TRUE(service().decided("ostrel"));

    EXPECT_EQ(service().enable(app.client()), NotificationState::on);
    notified("three");
    await(app.get(logoutProvider)());
    EXPECT_TRUE(eventually([&] { return desktop.shown.isEmpty(); }));
    // Ann takes over the freed slot "ostrel". The previous user's choice must not carry over to
    // her, so the slot is off and undecided.
    app.addAccount(ann);
    EXPECT_EQ(service().stateOf("ostrel"), NotificationState::off);
    EXPECT_FALSE(service().decided("ostrel"));

    // Without a desktop service, enable() reports off and records no decision, so the question
    // stays open.
    desktop.isAvailable = false;
    app.restart();
    EXPECT_EQ(service().enable(app.client()), NotificationState::off);
    EXPECT_FALSE(service().decided("ostrel"));
}

TEST_F(Notifications, ActionsMarkReadAndReply) {
    const DesktopNotification older = notified("one");
    const DesktopNotification newer = notified("two");
    // With public receipts off, marking as read must still reach the server, as m.read.private.
    preferences().setBool("ostrel.chat.sendReadReceipts", false);
    emit desktop.responded({.actionId = "mark_read", .payload = older.payload});
    // The older payload names "one", so "two" remains unread and the group is posted again as the
    // third notification, silently because nothing new has arrived.
    ASSERT_TRUE(eventually([&] { return desktop.posted.size() == 3; }));
    EXPECT_TRUE(desktop.posted.last().isSilent);
    EXPECT_TRUE(proxy.requests("POST", "/read_markers$").first().json()["m.read.private"].exists());

    emit desktop.responded({.actionId = "reply", .input = " *on* my way ", .payload = newer.payload});
    ASSERT_TRUE(eventually([&] { return desktop.shown.isEmpty(); }));
    // The input is trimmed and sent as plain text: the asterisks stay and no formatted body is
    // added. Index 2 is the reply, after "one" and "two".
    EXPECT_EQ(ann.events(room).view().at(2)["content"],
              Json::parse(R"({"msgtype":"m.text","body":"*on* my way"})").view());

    // From here on the proxy refuses every send. The successful reply had cleared the desktop, so
    // whatever is shown next is the notice of the failure.
    proxy.on("PUT", "/send/", script::matrixError(403, "M_FORBIDDEN"));
    emit desktop.responded({.actionId = "reply", .input = "again", .payload = newer.payload});
    ASSERT_TRUE(eventually([&] { return !desktop.shown.isEmpty(); }));
    EXPECT_EQ(desktop.shown.first().body, "Couldn't send — open Ostrel to try again.");
}

TEST_F(Notifications, CallAndUpdateNoticesReachTheirHandlers) {
    CallNotices& calls = app.get(callNoticesProvider);
    await(calls.showIncomingCall("ostrel", RoomId(room), "Team", CallNotices::CallKind::video));
    EXPECT_EQ(desktop.shown.first().body, "Incoming video call");
    // A click that comes before anybody handles it waits for them. The application's own service has its
    // handler from the start, so a service of the test's own, on the same desktop, shows it.
    NotificationService unhandled(preferences(), desktop);
    unhandled.initialize();
    unhandled.enable(app.client());
    CallNotices unhandledCalls(unhandled, preferences());
    // Removes the first ring, so that the one notification left is that of the second service.
    calls.cancelIncomingCall("ostrel", RoomId(room));
    await(unhandledCalls.showIncomingCall("ostrel", RoomId(room), "Team", CallNotices::CallKind::video));
    ASSERT_EQ(desktop.shown.size(), 1);
    QString callAction;
    // Context of the connections below: they end when it is destroyed.
    const QObject handlers;
    const QString ring = desktop.shown.first().payload;
    // Emitted before the connection below exists, so the service has to keep the action. It is
    // delivered some time after connecting, hence the wait; the later decline arrives directly
    // within the emit.
    emit desktop.responded({.actionId = "call_accept", .payload = ring});
    QObject::connect(&unhandled, &NotificationService::callActionChosen, &handlers,
                     [&](const QString& action, const NotificationTarget&) { callAction = action; });
    EXPECT_TRUE(eventually([&] { return callAction == "call_accept"; }));
    emit desktop.responded({.actionId = "call_decline", .payload = ring});
    EXPECT_EQ(callAction, "call_decline");
    unhandledCalls.cancelIncomingCall("ostrel", RoomId(room));
    EXPECT_THAT(desktop.shown, IsEmpty());

    for (int repeat = 0; repeat < 2; ++repeat)
        calls.showMissedCall("ostrel", RoomId(room), "Ann", EventId("$ring"));
    settle();
    EXPECT_EQ(desktop.posted.size(), 3);  // the two rings, and the missed call once
    EXPECT_EQ(desktop.posted.last().body, "Ann tried to call you.");
    // A rule that the server keeps for a room this client does not know does not silence the call.
    const RoomId unknown("!elsewhere:localhost");
    await(app.client().pushRules().setRoomState(unknown, matrix::PushRuleState::dontNotify));
    // The room has no name here, so the caller passed in becomes the title.
    calls.showMissedCall("ostrel", unknown, "@bo:localhost", EventId("$ring2"));
    settle();
    ASSERT_EQ(desktop.posted.size(), 4);
    EXPECT_EQ(desktop.posted.last().title, "@bo:localhost");

    RemoteControlNotice& control = app.get(remoteControlNoticeProvider);
    // Declared ahead of the connection because the handler captures it by reference and
    // disconnects itself through it, so that it runs just once.
    QMetaObject::Connection stop;
    stop = QObject::connect(&service(), &NotificationService::remoteControlStopped, &handlers, [&] {
        QObject::disconnect(stop);
        control.cancelRemoteControl();
    });
    control.showRemoteControl("Ann");
    const DesktopNotification notice = desktop.posted.last();
    emit desktop.responded({.actionId = notice.buttons.first().actionId});
    EXPECT_FALSE(desktop.shown.contains(notice.id));

    // Until somebody handles it, the click is held for them.
    int updateOpens = 0;
    emit desktop.responded({.payload = "ostrel:update"});
    QObject::connect(&service(), &NotificationService::updateOpened, &handlers, [&] { ++updateOpens; });
    EXPECT_TRUE(eventually([&] { return updateOpens == 1; }));
    // With a handler connected, the click is delivered at once. A total of 2 also shows that the
    // held click was not delivered twice.
    emit desktop.responded({.payload = "ostrel:update"});
    EXPECT_EQ(updateOpens, 2);
}

TEST_F(Notifications, TheCommandLineOpensItsTarget) {
    app.room(room);
    // After a full quit no click signal can arrive, so the room to open has to come from the
    // arguments. The target has the same encoded form as a notification's payload.
    app.quit();
    app.start({"--hidden", "--notification-target", NotificationTarget{"ostrel", RoomId(room)}.encode()});
    EXPECT_TRUE(eventually([&] { return app.get(routerProvider).location() == roomLocation(RoomId(room)); }));
}

TEST_F(Notifications, WhatOlderVersionsLeftIsClearedOnce) {
    const QString endpoint = "ostrel.notifications.ostrel.endpoint";
    preferences().setString(endpoint, "https://push.example/1");
    preferences().setStringList("ostrel.notifications.ostrel.recent", {"$old"});
    preferences().remove("ostrel.notifications.ostrel.perChat");
    // Just the id matters here, derived from the recorded event "$old"; the content may be empty.
    desktop.shown.insert(notificationId("ostrel", "$old"), {});
    // The old notification is cleared even while the server is out of reach, but the endpoint
    // stays stored, even through disable(), until a start with the server reachable can deal with
    // it.
    proxy.goDown();
    app.restart();
    EXPECT_THAT(desktop.shown, IsEmpty());
    await(service().disable(app.client()));
    EXPECT_TRUE(preferences().contains(endpoint));

    proxy.goUp();
    app.restart();
    EXPECT_TRUE(eventually([&] { return !preferences().contains(endpoint); }));
}

}  // namespace
}  // namespace ostrel::test
