/*
 * Tests scheduled messages on two levels. The first group works on the stored queue alone: its
 * text format, its handling of damaged entries and a sending pass during which the queue changes.
 * The second drives the application in an encrypted room, where a message is either handed to the
 * server or kept by the device. There the proxy refuses requests or loses answers at chosen
 * moments, and the partner's view of the room shows whether a message arrived, and arrived once.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "composer/encrypted_chat.h"
#include "core/overlays/overlays.h"
#include "features/chat/base/chat_controller.h"
#include "features/chat/scheduling/scheduled_dispatch.h"
#include "features/chat/scheduling/scheduled_messages.h"
#include "platform/preference_store.h"
#include "support/printers.h"

namespace ostrel::test {
namespace {

// The fixed present of the queue tests. The last test below also uses it as a moment that has
// already passed.
const QDateTime kNoon({2026, 3, 10}, {12, 0});

class ScheduledStore : public testing::Test {
protected:
    QStringList ids() const {
        QStringList ids;
        for (const ScheduledMessage& message : queue.messages()) ids.append(message.id);
        return ids;
    }

    // The order of the members matters: the store opens a file in the folder, and the queue refers
    // to the store. They are destroyed in the opposite order.
    QTemporaryDir folder;
    const std::unique_ptr<PreferenceStore> preferences =
        PreferenceStore::open(folder.filePath("preferences.json"));
    const QString key = "ostrel.scheduled.main";
    ScheduledQueue queue{*preferences, "main"};
};

TEST_F(ScheduledStore, KeepsItsFormat) {
    const ScheduledMessage message{.id = "a",
                                   .roomId = matrix::RoomId("!r:x"),
                                   .body = "hi",
                                   .sendAt = kNoon,
                                   .carrier = ScheduleCarrier::server,
                                   .delayId = "d",
                                   .replyToEventId = matrix::EventId("$e"),
                                   .markdown = false,
                                   .asCode = true,
                                   .failure = "no"};
    queue.add(message);
    // The text is compared whole, so the names, their order and the time with milliseconds but no
    // zone are all part of the format. A change here would affect lists that are already stored.
    EXPECT_EQ(
        *preferences->getString(key),
        R"([{"id":"a","roomId":"!r:x","body":"hi","sendAt":"2026-03-10T12:00:00.000","carrier":"server",)"
        R"("delayId":"d","replyToEventId":"$e","markdown":false,"asCode":true,"failure":"no"}])");
    EXPECT_EQ(queue.messages(), QList{message});
    queue.remove("a");
    // Removing the last entry removes the key as well, and does not leave an empty list behind.
    EXPECT_FALSE(preferences->contains(key));
}

TEST_F(ScheduledStore, SkipsAMalformedEntryAloneAndSetsAnUnreadableListAside) {
    // Two of the five elements are usable. A wrong type for markdown or sendAt drops that entry,
    // and the 7 is no entry at all. "late" stays: its carrier "Server" is not a known spelling and
    // falls back to the device, and its missing markdown flag counts as true. The result is
    // ordered by time, not by position.
    preferences->setString(key, R"([
        {"id": "late", "roomId": "!r", "body": "", "sendAt": "2026-03-11T08:00:00.123456", "carrier": "Server"},
        {"id": "bad", "roomId": "!r", "body": "", "sendAt": "2026-03-10T08:00", "markdown": "yes"},
        {"id": "worse", "roomId": "!r", "body": "", "sendAt": 5}, 7,
        {"id": "early", "roomId": "!r", "body": "", "sendAt": "2026-03-09"}])");
    ASSERT_EQ(ids(), (QStringList{"early", "late"}));
    EXPECT_EQ(queue.messages().last().carrier, ScheduleCarrier::device);
    EXPECT_TRUE(queue.messages().last().markdown);

    // This text breaks off in the middle, so no entry can be saved from it. Adding starts a new
    // list, and the old text is kept unchanged under a key of its own.
    preferences->setString(key, "[{\"body\": \"cut");
    queue.add({.id = "new", .sendAt = kNoon});
    EXPECT_EQ(ids(), QStringList{"new"});
    EXPECT_EQ(preferences->getStringList(key + ".unreadable"), QStringList{"[{\"body\": \"cut"});
}

TEST_F(ScheduledStore, APassRespectsWhatChangesWhileItSends) {
    for (const QString& id : QStringList{"slow", "cancelled", "refused"})
        queue.add({.id = id, .sendAt = kNoon});
    queue.add({.id = "held", .sendAt = kNoon, .carrier = ScheduleCarrier::server});
    queue.add({.id = "later", .sendAt = kNoon.addSecs(1)});

    QStringList sent;
    // The first send ends only when this is completed, so the pass cannot reach the next entries
    // before the queue has been changed below.
    const Completer<> slow;
    Task<> pass = dispatchQueue(queue, kNoon, [&](const ScheduledMessage& message) {
        sent.append(message.id);
        // A refusal is thrown from the callback itself. The pass has to record it on that entry
        // and go on.
        return message.id == "slow" ? slow.task() : throw Error("Refused");
    });
    queue.remove("cancelled");
    queue.add({.id = "added", .sendAt = kNoon.addSecs(2)});
    slow.complete();
    await(std::move(pass));

    EXPECT_EQ(sent, (QStringList{"slow", "refused"}));
    // "slow" was sent and "held" leaves the list unsent, because it is due and the server carries
    // it. "refused" stays with its failure. "later" and "added" lie after noon and are not due in
    // this pass.
    ASSERT_EQ(ids(), (QStringList{"refused", "later", "added"}));
    EXPECT_EQ(queue.messages().first().failure, "Refused");
}

// Each test gets a new fixture, and with it a proxy, an application and a room of its own, already
// open.
class Scheduling : public testing::Test, protected EncryptedChat {
protected:
    ScheduledMessagesController& scheduled() { return app.get(scheduledMessagesProvider); }

    // Returns the entry as it was stored; its carrier tells whether the server accepted it or the
    // device has to send it.
    ScheduledMessage scheduleIn(Duration delay, const QString& body) {
        const QDateTime sendAt = QDateTime::currentDateTime().addDuration(delay);
        return await(scheduled().schedule({.roomId = matrix::RoomId(room), .body = body, .sendAt = sendAt}));
    }

    // The button stays down until the sheet is there. Releasing it earlier would be a plain click,
    // which sends the message.
    void holdSend() {
        const QPoint send = app->centreOf("Send");
        QTest::mousePress(&app->window(), Qt::LeftButton, {}, send);
        app->waitFor("Send later");
        QTest::mouseRelease(&app->window(), Qt::LeftButton, {}, send);
    }

    // Asks with the user's own access and not through the application, so it also shows what the
    // application has forgotten.
    Json heldByServer() const {
        return app.user.request("GET", "unstable/org.matrix.msc4140/delayed_events")["delayed_events"];
    }

    void refuseHandOvers() {
        proxy.on("PUT", "/send/", [](Exchange& exchange) {
            // A delayed message uses the same path as an ordinary one and differs by this query
            // parameter. Only the hand-over is refused, so the device can still send the message
            // later.
            const bool isDelayed = !exchange.request.query("org.matrix.msc4140.delay").isEmpty();
            isDelayed ? exchange.answer(Answer::matrixError(400, "M_UNKNOWN")) : exchange.forward();
        });
    }

    /// Whatever was sent before a message typed now has arrived before it.
    void expectNothingElseArrives() {
        app->type("the end");
        app->press(Qt::Key_Return);
        // Reads the next unread event. A stray message would have come before the typed one, and
        // its body would be found here instead.
        EXPECT_EQ(nextContent()["body"].toString(), "the end");
    }

    bool drains() {
        // Every poll asks for a sending pass and then looks at the list, so the wait does not
        // depend on the application's own timer.
        return eventually([this] { return scheduled().sendDue(), scheduled().messages().isEmpty(); });
    }
};

TEST_F(Scheduling, HoldingSendHandsAReplyToTheServerEncrypted) {
    const QString question = receive("Lunch?");
    chat().startReply(matrix::EventId(question));
    app->type("**yes**");
    holdSend();
    app->press(Qt::Key_Escape);
    app->waitUntilGone("Send later");
    // Closing the sheet without a choice leaves the text in the field.
    EXPECT_EQ(fieldText(), "**yes**");

    holdSend();
    app->waitForPart("Your homeserver holds the message");
    app->click("Tomorrow morning");
    app->waitFor("Scheduled for tomorrow at 08:00. The server sends it, even with Ostrel closed.");
    app->waitFor("1 message scheduled, tomorrow at 08:00");
    EXPECT_EQ(fieldText(), "");
    EXPECT_FALSE(app->shows("Replying to Robin"));
    // The server holds the event apart from the room until its time comes, so the partner does not
    // see it yet.
    EXPECT_EQ(sentCount(), 0);

    const Json held = heldByServer().view().at(0);
    EXPECT_EQ(held["type"].toString(), "m.room.encrypted");
    // Makes the server deliver the held event at once, as the test cannot wait until tomorrow.
    app.user.request("POST", "unstable/org.matrix.msc4140/delayed_events/" + held["delay_id"].toString(),
                     Json::object({{"action", "send"}}));
    const Json content = nextContent();
    // The formatting and the reply were fixed when the message was encrypted, and must be in what
    // the server held.
    EXPECT_EQ(content["formatted_body"].toString(), "<strong>yes</strong>");
    EXPECT_EQ(content["m.relates_to"]["m.in_reply_to"]["event_id"].toString(), question);
}

TEST_F(Scheduling, APickedMomentMustLieAheadAndMayFallToTheDevice) {
    refuseHandOvers();
    app->type("later");
    holdSend();
    const auto pick = [&](const QStringList& zeroed) {
        // The first OK accepts the date, the second the time. Fields named in the argument are set
        // to 0 in between.
        app->click("Pick a date and time");
        app->click("OK");
        app->waitFor("Hour");
        for (const QString& field : zeroed) app->fill(field, "0");
        app->click("OK");
        app->waitUntilGone("Hour");
    };
    // The suggested moment lies about an hour ahead. Late in the evening that may be tomorrow,
    // whose 00:00 has not passed, so the refusal can be tested only earlier in the day.
    const bool suggestsToday = QTime::currentTime().hour() < 22;
    if (suggestsToday) {
        pick({"Hour", "Minute"});
        app->waitFor("That moment has passed. Pick a later one.");
    }
    pick({});
    app->waitForPart("Ostrel sends it from this device while it is running, or else at the next start.");
    ASSERT_EQ(scheduled().messages().size(), 1);
    // The suggestion was accepted unchanged, so it must be an hour from now, give or take five
    // minutes for rounding and the time the test takes.
    EXPECT_NEAR(QDateTime::currentDateTime().secsTo(scheduled().messages().first().sendAt), 3600, 300);
}

TEST_F(Scheduling, TheServerSendsItOnceWhileTheApplicationIsClosed) {
    app->type("warm-up");
    app->press(Qt::Key_Return);
    // Moves the read position past the warm-up, so the next content read is the scheduled message.
    nextEvent();
    // The application does not get the answer to its first hand-over. The entry must still end up
    // with the server, and the message must arrive once.
    proxy.once("PUT", "/send/", script::dropAnswer());
    ASSERT_EQ(scheduleIn(8s, "on time").carrier, ScheduleCarrier::server);
    // Closed well before the eight seconds are over, so only the server can deliver the message.
    app.quit();
    EXPECT_EQ(nextContent()["body"].toString(), "on time");

    app.start();
    open();
    EXPECT_TRUE(drains());
    EXPECT_EQ(heldByServer().view().size(), 0);
    expectNothingElseArrives();
}

TEST_F(Scheduling, TheDeviceSendsItOnceEvenIfClosedBeforeTheAnswer) {
    refuseHandOvers();
    const ScheduledMessage message = scheduleIn(1s, "once");
    ASSERT_EQ(message.carrier, ScheduleCarrier::device);
    app.quit();
    ASSERT_TRUE(eventually([&] { return message.isDue(QDateTime::currentDateTime()); }));
    // The moment has come while the application is closed, and nobody else has the message.
    EXPECT_EQ(sentCount(), 0);

    // The request reaches the server, but the empty handler swallows the answer. The message has
    // arrived while the application cannot know it, so after the restart it may try again, and
    // that must not create a second copy.
    proxy.once("PUT", "/send/", [](Exchange& exchange) { exchange.forward([](const Answer&) {}); });
    app.start();
    EXPECT_EQ(nextContent()["body"].toString(), "once");
    app.restart();
    open();
    EXPECT_TRUE(drains());
    expectNothingElseArrives();
}

TEST_F(Scheduling, ARefusedCancelKeepsTheEntryAndSaysSo) {
    scheduleIn(1h, "first");
    scheduleIn(2h, "second");
    app->waitForPart("2 messages scheduled, next ");
    app->click(app->visibleNames().filter("messages scheduled").first());

    // Applies to one request, so the first cancel is refused with this text and the later ones
    // reach the server.
    proxy.once("POST", "/delayed_events/",
               script::answer(Answer::matrixError(403, "M_FORBIDDEN", "Not now")));
    app->click("Cancel");
    app->waitFor("Not now");
    EXPECT_TRUE(app->shows("second"));

    // The server no longer knows the first.
    app.user.request("POST",
                     "unstable/org.matrix.msc4140/delayed_events/" + *scheduled().messages().first().delayId,
                     Json::object({{"action", "cancel"}}));
    // The server has nothing left to cancel for this entry. The application must take that as done
    // and drop the entry, or it could never be removed.
    await(scheduled().cancel(scheduled().messages().first()));
    app.get(overlaysProvider).hideSnack();
    app->click("Cancel");
    app->waitForPart("Nothing scheduled.");
    EXPECT_FALSE(app->showsPart("scheduled, "));
    EXPECT_EQ(heldByServer().view().size(), 0);
}

TEST_F(Scheduling, ACancelledMessageThatWaitedForTheNetworkNeverArrives) {
    // Stays in force until the rules are cleared, and covers both the hand-over and the sending.
    // The message therefore falls to the device and waits there as if the network were down.
    proxy.on("PUT", "/send/", script::matrixError(502, "M_UNKNOWN"));
    const ScheduledMessage message = scheduleIn(0s, "regret");
    scheduled().sendDue();
    ASSERT_TRUE(eventually([&] { return proxy.count("PUT", "/send/") > 0; }));
    await(scheduled().cancel(message));
    proxy.clearRules();
    // A send that was still waiting would be taken up after this restart, now that the proxy lets
    // requests through.
    app.restart();
    open();
    expectNothingElseArrives();
}

TEST_F(Scheduling, AFailureIsListedAndAnAccountInTheBackgroundSendsToo) {
    // The user is not in this room, and the moment has passed, so the next pass has to fail on it.
    await(
        scheduled().schedule({.roomId = matrix::RoomId("!gone:localhost"), .body = "lost", .sendAt = kNoon}));
    scheduled().sendDue();
    app.go("/settings");
    app->click("Scheduled messages");
    app->waitFor("Could not be sent: Bad state: That chat is no longer available.");
    app->press(Qt::Key_Escape);

    refuseHandOvers();
    scheduleIn(1h, "from the background");
    const QString account = app.client().name();
    app.addAccount(RawUser::create());
    // The controller now serves the new account, whose list is empty. The first account's entry
    // remains in the preferences under its own name.
    EXPECT_TRUE(scheduled().messages().isEmpty());

    PreferenceStore& preferences = app.get(sharedPreferencesProvider);
    QList<ScheduledMessage> waiting = readScheduledMessages(preferences, account);
    // Makes the entry due without waiting an hour. It is the last one because the list is ordered
    // by time and the failed message is dated at noon.
    waiting.last().sendAt = kNoon;
    writeScheduledMessages(preferences, account, waiting);
    app.get(scheduledDispatcherProvider).tick();
    EXPECT_EQ(nextContent()["body"].toString(), "from the background");
    // The entry that remains is the failed one; the message that was sent has left the list.
    EXPECT_TRUE(eventually([&] { return readScheduledMessages(preferences, account).size() == 1; }));
}

}  // namespace
}  // namespace ostrel::test
