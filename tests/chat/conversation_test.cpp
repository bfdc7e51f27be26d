/*
 * Runs the whole application window against another Matrix client in an encrypted room, and checks
 * both what the window shows and what the other side can decrypt. The fixture signs in, creates
 * the room, lets the peer join and opens the room before each test. The application's traffic
 * passes through a proxy that can hold, refuse or cut off requests, while the peer and the raw
 * users act beside it. Timers run on a fake clock, so anything that needs time to pass must go
 * through letTimePassUntil().
 */
#include <gmock/gmock.h>

#include "features/chat/polls/poll_events.h"
#include "features/chat/text/text_content.h"
#include "matrix/crypto/crypto.h"
#include "matrix/rooms/room.h"
#include "support/fake_clock.h"
#include "support/forged_device.h"
#include "support/matrix_user.h"
#include "support/peer.h"
#include "support/scripted_server.h"
#include "window/signed_in_app.h"

namespace ostrel::test {
namespace {

using namespace matrix;

// The content is taken by value, so the caller's object stays as it is. Callers that need more
// inside the relation, such as a reaction's key, add it to the result with setAt().
Json relatedTo(const QString& target, const QString& type, Json content = Json::object()) {
    return content.set("m.relates_to", Json::object({{"rel_type", type}, {"event_id", target}}));
}

/// An encrypted room, open in the window, with another client as the other party.
class Conversation : public testing::Test {
protected:
    Conversation() {
        other.setDisplayName("Robin");
        app.start();
        // Encryption starts up after the sign-in, and the peer can only learn this device's keys
        // once they exist.
        EXPECT_TRUE(eventually([&] { return Crypto::of(app.client()) != nullptr; }));
        peer.join(roomId);
        app.openRoom(roomId);
        // Shows that the application has seen the join, so that what it sends from here on is
        // meant for both members.
        app->waitFor("2 members");
        // The peer gives the room's key only to the devices that it knows of when it sends; it may have
        // looked before the application's keys were up.
        peer.knowDevice(app.user, app.client().deviceId());
    }

    Room& room() { return app.room(roomId); }

    /// The newest event of the application's user, as the peer reads it, once it is of `type`.
    Json newestOwnEvent(const QString& type) {
        Json found;
        // Looks only at the last encrypted event of the room. If the peer sends something after
        // the application did, this waits in vain, so call it before the peer speaks again. EXPECT
        // is used because an ASSERT can't stand in a function that returns a value.
        EXPECT_TRUE(eventually([&] {
            const Json events = other.events(roomId, "m.room.encrypted");
            const JsonView newest = events.view().at(events.view().size() - 1);
            if (newest["sender"].toString() != app.user.id) return false;
            found = peer.read(roomId, newest["event_id"].toString());
            return found["type"].toString() == type;
        }));
        return found;
    }

    void letTimePassUntil(const std::function<bool()>& condition, Duration step = 100ms) {
        // The condition is checked first, so the clock stays put if it already holds. Otherwise
        // the comma expression moves the clock one step and yields false, which makes eventually()
        // try again.
        ASSERT_TRUE(eventually([&] { return condition() || (clock->advance(step), false); }));
    }

    // Starts at the real time and then moves only by hand. It stands before the application, whose
    // setup hands it to the clock provider.
    const std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(QDateTime::currentDateTime());
    ScriptedServer proxy{{.upstream = sharedHomeserver()}};
    SignedInApp app{{.via = proxy.url(),
                     .prepare = [this](ProviderScope& scope) { scope.override(clockProvider, clock); }}};
    const RawUser other = RawUser::create("robin");
    Peer peer{other};
    // Initialised last, since creating the room needs the application's user and the id of the
    // invited one.
    const QString roomId = app.user.createEncryptedRoom({other.id});
};

TEST_F(Conversation, MessagesAppearAndChangeLive) {
    const QString message = peer.sendText(roomId, "Helo");
    app->waitFor("Helo");
    app->waitFor("End-to-end encrypted");

    // The outer body is the fallback for clients that don't know edits; the window must show the
    // one in m.new_content.
    peer.send(
        roomId, "m.room.message",
        relatedTo(message, "m.replace", textContent("* Hello").set("m.new_content", textContent("Hello"))));
    app->waitFor("Hello");
    EXPECT_FALSE(app->shows("Helo"));

    const QString own = await(sendTextMessage(room(), "How are you?", TextFormat::markdown))->toString();
    // Read through the peer, which proves that the other side received the key as well as the
    // message.
    EXPECT_EQ(peer.read(roomId, own)["content"]["body"].toString(), "How are you?");
    peer.send(roomId, "m.room.message",
              textContent("Fine").setAt({"m.relates_to", "m.in_reply_to", "event_id"}, own));
    app->waitFor("Fine");

    const QString reaction =
        peer.send(roomId, "m.reaction", relatedTo(own, "m.annotation").setAt({"m.relates_to", "key"}, "🎉"));
    app->waitForPart("🎉");
    // The reaction is redacted before the message, so once the message is gone the reaction must
    // be gone too and needs no wait of its own. Each request needs a fresh transaction id, or the
    // server would take it for a repeat.
    for (const QString& event : {reaction, message})
        other.request("PUT", "v3/rooms/" + roomId + "/redact/" + event + "/" + uniqueName("txn"),
                      Json::object());
    app->waitUntilGone("Hello");
    EXPECT_FALSE(app->showsPart("🎉"));

    other.request("PUT", "v3/rooms/" + roomId + "/typing/" + other.id,
                  Json::object({{"typing", true}, {"timeout", 60'000}}));
    app->waitFor("Robin is typing…");
}

TEST_F(Conversation, AThreadIsReadAndAnsweredAndAFailedReplyIsGivenBack) {
    const QString root = peer.sendText(roomId, "Seeds");
    peer.send(roomId, "m.room.message", relatedTo(root, "m.thread", textContent("Which ones?")));
    app->waitForPart("1 reply");
    // The button's name holds more than the count, so it is looked up by a part of it.
    app->click(app->visibleNames().filter("1 reply").first());
    app->waitFor("Thread");
    const QString newest =
        peer.send(roomId, "m.room.message", relatedTo(root, "m.thread", textContent("Beans?")));
    app->waitFor("Beans?");

    QPointer<Exchange> held;
    // The request is kept without an answer, which leaves the reply pending while more is typed.
    proxy.once("PUT", "/send/", [&](Exchange& exchange) { held = &exchange; });
    app->fill("Reply in thread", " Peas ");
    app->press(Qt::Key_Return);
    ASSERT_TRUE(eventually([&] { return held != nullptr; }));
    app->type("and leeks");
    // With the first reply still pending, this must not send; the text stays in the field.
    app->press(Qt::Key_Return);
    held->answer(Answer::matrixError(403, "M_FORBIDDEN"));
    app->waitForPart("Could not send: ");

    // The failed reply went back in front of what was typed since, trimmed and on a line of its
    // own, so this sends both as one message.
    app->press(Qt::Key_Return);
    const Json reply = newestOwnEvent("m.room.message");
    EXPECT_EQ(reply["content"]["body"].toString(), "Peas\nand leeks");
    EXPECT_EQ(reply["content"]["m.relates_to"]["event_id"].toString(), root);
    // The relation names the thread's root, while the reply inside it names the newest message of
    // the thread.
    EXPECT_EQ(reply["content"]["m.relates_to"]["m.in_reply_to"]["event_id"].toString(), newest);
}

TEST_F(Conversation, PollsAreVotedInAndEnded) {
    const QString theirs = peer.send(roomId, "org.matrix.msc3381.poll.start", Json::parse(R"({
        "org.matrix.msc3381.poll.start": {"question": {"org.matrix.msc1767.text": "Lunch?"}, "answers": [
            {"id": "a", "org.matrix.msc1767.text": "Soup"}, {"id": "b", "org.matrix.msc1767.text": "Salad"}]}})"));
    app->click("Salad");
    // The vote carries the answer's id, not its text, and uses the same unstable event type as the
    // poll it belongs to.
    EXPECT_EQ(Json(newestOwnEvent("org.matrix.msc3381.poll.response")["content"]),
              relatedTo(theirs, "m.reference")
                  .setAt({"org.matrix.msc3381.poll.response", "answers"}, QStringList{"b"}));
    app->waitFor("1 vote");
    // Only one's own polls can be ended, and this one is the peer's.
    EXPECT_FALSE(app->shows("End poll"));

    const QString ours = await(sendPoll(room(), "When?", {"Now", "Later"}, PollChoice::multiple))->toString();
    // A vote under the stable name counts as well.
    peer.send(roomId, "m.poll.response",
              relatedTo(ours, "m.reference").setAt({"m.poll.response", "answers"}, QStringList{"option-1"}));
    app->waitFor("1 vote · Select up to 2");
    // The count must be seen to rise first; otherwise the wait for zero could pass before the vote
    // was even noticed.
    ASSERT_TRUE(eventually([&] { return room().notificationCount() > 0; }));
    letTimePassUntil([&] { return room().notificationCount() == 0; });

    // Refuses just the next send, which is the vote. Ending the poll afterwards goes through.
    proxy.once("PUT", "/send/", script::matrixError(403, "M_FORBIDDEN"));
    app->click("Now");
    app->waitForPart("Could not vote: ");
    app->click("End poll");
    // Only the peer's vote is left; the refused one isn't counted.
    app->waitFor("Final results · 1 vote");
    EXPECT_EQ(newestOwnEvent("m.poll.end")["content"]["m.relates_to"]["event_id"].toString(), ours);
}

TEST_F(Conversation, AMessageSentWhileOfflineFailsAndIsSentAgain) {
    await(sendTextMessage(room(), "Online", TextFormat::plain));
    proxy.goDown();
    // Detached, because awaiting a send that can't get through would hold up the test before the
    // clock moves.
    sendTextMessage(room(), "Offline", TextFormat::plain).detach();
    app->waitFor("Offline");
    letTimePassUntil([&] { return app->shows("Send again"); }, 1s);

    proxy.goUp();
    app->click("Send again");
    // "Online" is the first event and the repeated "Offline" the second, so the failed attempt
    // left nothing on the server.
    ASSERT_TRUE(eventually([&] { return other.events(roomId, "m.room.encrypted").view().size() == 2; }));
    EXPECT_EQ(newestOwnEvent("m.room.message")["content"]["body"].toString(), "Offline");
    app->waitUntilGone("Send again");
    EXPECT_TRUE(app->shows("Offline"));
}

TEST_F(Conversation, AnUndecryptableMessageTurnsReadableWhenItsKeyArrives) {
    const RawUser session = other.loginAgain();
    ForgedDevice sender(session);
    sender.publish();
    ForgedRoomKey key(roomId);
    // Encrypted with a key that no one else has been given, so the application can't read the
    // message yet.
    session.send(roomId, "m.room.encrypted", key.encryptText("Better late"));
    app->click("Request key");
    app->waitFor("Requesting the key …");
    // The request has to run out of time before the dialog says that the key didn't come.
    letTimePassUntil([&] { return app->shows("Key not here yet"); });
    app->click("Close");

    const KeyDirectory& directory = Crypto::of(app.client())->directory();
    // Goes to this one device alone, and the message must turn readable without further clicks.
    sender.send(*directory.device(app.client().userId(), app.client().deviceId()), "m.room_key",
                key.roomKey());
    app->waitFor("Better late");
    EXPECT_FALSE(app->shows("Request key"));
}

TEST_F(Conversation, MembersWithoutDevicesAreNamedUntilDismissed) {
    // An account for which no device keys are set up, unlike Robin, whose client has some. The
    // hint must therefore name Sam only.
    const RawUser deviceless = RawUser::create();
    deviceless.setDisplayName("Sam");
    const QString guarded = app.user.createEncryptedRoom({other.id, deviceless.id});
    const QString hint = "No devices known for Sam yet — they may not be able to read new messages here.";
    app.openRoom(guarded);
    app->waitFor(hint);
    app->click("Dismiss");
    app->waitUntilGone(hint);

    const RawUser another = RawUser::create();
    another.setDisplayName("Alex");
    app.user.invite(guarded, another.id);
    app.openRoom(roomId);
    // The invitation has to arrive while the other room is open, so that reopening the guarded one
    // already finds the new member.
    ASSERT_TRUE(eventually([&] { return app.room(guarded).state("m.room.member", another.id) != nullptr; }));
    app.openRoom(guarded);
    // Sam was dismissed before but is named again, because a new name brings the whole hint back.
    app->waitForPart("No devices known for Alex, Sam yet");
}

}  // namespace
}  // namespace ostrel::test
