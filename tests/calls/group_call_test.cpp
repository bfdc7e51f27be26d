/*
 * Runs whole calls against a homeserver, token service and media server of the test's own. The
 * fixture gives alice a complete client with a call controller and helper media, while bob is
 * played by a call peer or by plain requests. A test starts a call through the controller and then
 * judges it from outside: by the controller's state, by what the peer's media received, or by the
 * events in the room. State arrives through sync and helper messages, so most checks are polled
 * until they hold. Sound is expected only after keys have gone both ways.
 */
#include <csignal>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "calls/call_peer.h"
#include "calls/console_lines.h"
#include "calls/fake_call.h"
#include "features/call/backend/focus_directory.h"
#include "features/call/backend/matrix_call_backend.h"
#include "features/call/call_providers.h"
#include "features/call/controller/call_controller.h"
#include "features/call/keys/call_key_manager.h"
#include "features/call/keys/call_keys.h"
#include "features/call/media/helper_call_media.h"
#include "features/call/prefs/call_prefs.h"
#include "features/call/rtc/call_events.h"
#include "features/call/rtc/call_member.h"
#include "matrix/event.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/rooms.h"
#include "platform/preference_store.h"
#include "support/await.h"
#include "support/call_rig.h"
#include "support/crypto_device.h"
#include "support/peer.h"

namespace ostrel::test {
namespace {

using namespace call;

// The two ends play different pitches, so a tone found at one end is known to be the other's and
// not its own echo.
constexpr int kOstrelTone = 440;
constexpr int kPeerTone = 880;

// Members are built from top to bottom and use those above them: the users need the rig's
// homeserver, the room needs both users, and the controller needs backend, preferences and clock.
// Destruction runs in reverse, so the controller goes while the things it refers to still exist.
// Keep that order when adding a member.
class GroupCall : public testing::Test {
protected:
    // This body runs after the members below are built, so alice's proxy is there. The well-known
    // document is where a Matrix homeserver can announce its call media servers, so the request is
    // passed on.
    GroupCall() {
        alice.proxy.on("GET", "^/.well-known/matrix/client$", [](Exchange& exchange) { exchange.forward(); });
    }

    // Usable only while the controller has a session; the cast to a reference throws std::bad_cast
    // if its media is of another type.
    HelperCallMedia& ostrelMedia() { return dynamic_cast<HelperCallMedia&>(controller.session()->media()); }
    // User id and device id joined by a colon name a participant in the media room; the peer's
    // reception report is looked up by this string.
    QString ostrelIdentity() { return alice.user.id + u':' + alice.client().deviceId(); }

    CallRig rig;
    CryptoDevice alice{RawUser::create("alice", rig.homeserver())};
    RawUser bob = RawUser::create("bob", rig.homeserver());
    // The room is encrypted from its first event. A call membership is a state event, which in
    // Matrix needs level 50 unless a room says otherwise, so the override to 0 lets bob, an
    // ordinary member, announce himself in the call.
    QString room = alice.user.createRoom(Json::object(
        {{"invite", Json::array({bob.id})},
         {"initial_state",
          Json::array({Json::object({{"type", "m.room.encryption"},
                                     {"content", Json::object({{"algorithm", "m.megolm.v1.aes-sha2"}})}})})},
         {"power_level_content_override",
          Json::object({{"events", Json::object({{kCallMemberType, 0}})}})}}));
    CallPeer other{bob, rig, room};
    SystemClock clock;
    QTemporaryDir folder;
    std::unique_ptr<PreferenceStore> store = PreferenceStore::open(folder.filePath("preferences.json"));
    CallPrefsController prefs{*store};
    FocusDirectory directory{clock};
    // The lookup ignores the string it is given, since there is one account here.
    MatrixCallBackend backend{[this](const QString&) { return &alice.client(); },
                              [] {
                                  return std::make_unique<HelperCallMedia>(HelperCallMedia::Options{
                                      .arguments = {"--test-tone", QString::number(kOstrelTone)}});
                              },
                              directory, clock};
    CallController controller{backend, prefs, clock};
};

// The peer joins before alice starts, and its camera is asked for before the call exists. The two
// key steps after the connection serve opposite directions: sendKey lets alice decrypt the peer,
// takeKey lets the peer decrypt alice.
TEST_F(GroupCall, ostrelAndThePeerHearAndSeeEachOtherEncryptedAndTheChatGoesOnWhenTheMediaDies) {
    other.joinCall({rig.focus().toString()});
    matrix::Room& callRoom = alice.room(room);
    // Alice created the room and so is in it on the server, but her client has to learn that
    // through sync before a call can be started from its room object.
    ASSERT_TRUE(eventually([&] { return callRoom.membership() == matrix::Membership::join; }));
    // As the call screen's tile of the peer does.
    controller.showVideo({other.identity(), call::VideoKind::camera}, true);
    await(controller.start(callRoomOf(callRoom, alice.client().name()), true));
    ASSERT_EQ(controller.state().phase, CallPhase::connected)
        << controller.state().error.value_or("").toStdString();
    // As a client does once it sees the new member.
    other.sendKey(alice.user.id, alice.client().deviceId());
    other.takeKey();

    ASSERT_TRUE(checkUntil([&] { return hears(ostrelMedia(), other.identity(), kPeerTone); }))
        << await(ostrelMedia().reception()).serialize().toStdString();
    ASSERT_TRUE(checkUntil([&] { return hears(other.media, ostrelIdentity(), kOstrelTone); }));
    ASSERT_TRUE(eventually([&] {
        const auto& views = controller.state().participants;
        // The size is tested first, which keeps both indexes valid. The order is part of the
        // check: the own participant comes first, the peer second.
        return views.size() == 2 && views[0].isLocal && views[1].identity == other.identity() &&
               views[1].inMedia && views[1].encrypted && views[1].camera;
    }));
    // Checked after both tones were heard, so the zero cannot come from a call in which no media
    // flowed.
    EXPECT_EQ(rig.mediaServer().plaintextPackets(), 0);

    ASSERT_TRUE(eventually(
        [&] { return !ostrelMedia().videoFrame(other.identity(), call::VideoKind::camera).isNull(); }));
    // The name contains the helper's process id, so it is put together before the kill, while the
    // session and its process can still be asked.
    const QString pictures = QStringLiteral("/dev/shm/ostrel-media-%1-").arg(ostrelMedia().processId());
    EXPECT_TRUE(QFile::exists(pictures + "1"));

    ::kill(pid_t(ostrelMedia().processId()), SIGKILL);
    ASSERT_TRUE(eventually([&] { return controller.state().phase == CallPhase::ended; }));
    // SIGKILL cannot be handled, so the helper had no chance to remove the file itself.
    EXPECT_FALSE(QFile::exists(pictures + "1")) << "the killed helper's pictures are removed";
    EXPECT_EQ(controller.state().endReason, CallEndReason::failed);
    EXPECT_TRUE(controller.state().error.value_or("").contains("ended"))
        << controller.state().error->toStdString();
    // Sent after the call has ended and through the encrypted room, so reading it shows that
    // alice's sync and decryption do not depend on the media.
    const QString later = other.peer.sendText(room, "still here");
    EXPECT_EQ(alice.read(room, later)->content["body"].toString(), "still here");
}

// A quit has two parts: the application's side must be done at once, and the helper must then
// leave the media room with nobody waiting for it.
TEST_F(GroupCall, aQuitHangsUpWithoutWaitingAndTheHelperLeavesTheMediaRoomByItself) {
    other.joinCall({rig.focus().toString()});
    QList<MediaParticipant> seenByPeer;
    QObject::connect(&other.media, &HelperCallMedia::participantsChanged,
                     [&](const QList<MediaParticipant>& list) { seenByPeer = list; });
    // Judged by the media room as the peer sees it, not by the membership in the Matrix room.
    const auto ostrelPresent = [&] {
        return std::ranges::any_of(seenByPeer,
                                   [&](const auto& entry) { return entry.identity == ostrelIdentity(); });
    };
    // A controller apart from the fixture's, because this one has to be destroyed in the middle of
    // the test.
    auto quitting = std::make_shared<CallController>(backend, prefs, clock);
    await(quitting->start(callRoomOf(alice.room(room), alice.client().name()), false));
    ASSERT_EQ(quitting->state().phase, CallPhase::connected);
    ASSERT_TRUE(eventually(ostrelPresent));

    QElapsedTimer quit;
    quit.start();
    {
        ProviderScope scope;
        // The exchange leaves no reference here, so the controller goes with the scope at the
        // closing brace.
        scope.override(callControllerProvider, std::exchange(quitting, nullptr));
        leaveCallBeforeExit(scope);
        // Read directly after the call, without polling: the reason must be set before control
        // returns to the event loop.
        EXPECT_EQ(scope.get(callControllerProvider).state().endReason, CallEndReason::hangUp);
        // As the quit goes on: everything goes, without an event loop in between.
    }
    // The timer was started before the scope, so the 500 ms cover the hang-up and the destruction
    // of everything in it.
    EXPECT_LT(quit.elapsed(), 500) << "the quit waited";
    // Its input closed, the helper leaves; it would be killed only after its limit.
    EXPECT_TRUE(eventually([&] { return !ostrelPresent(); }, HelperCallMedia::kEndLimit - 1s));
}

// Bob's membership is withdrawn but his media stays connected, so he goes on receiving alice's
// frames. Once alice's side has moved to a key that he was not given, he must no longer be able to
// turn them into sound.
TEST_F(GroupCall, aDeviceThatLeftTheCallCannotDecryptWhatFollows) {
    other.joinCall({rig.focus().toString()});
    matrix::Room& callRoom = alice.room(room);
    await(controller.start(callRoomOf(callRoom, alice.client().name()), true));
    other.sendKey(alice.user.id, alice.client().deviceId());
    other.takeKey();
    ASSERT_TRUE(checkUntil([&] { return hears(other.media, ostrelIdentity(), kOstrelTone); }));
    // The count runs on from the start of the reception, so a period is measured as the difference
    // of two readings.
    const auto loudFrames = [&] {
        return await(other.media.reception())[ostrelIdentity()]["loudFrames"].toInt();
    };

    // Its membership goes, while its media stays in the room.
    const QString key = membershipStateKey(matrix::UserId(bob.id), other.peer.deviceId(), std::nullopt);
    // Matrix state cannot be deleted, so empty content under the same state key takes the
    // membership's place. A different key would leave the old membership standing.
    bob.setState(room, QString::fromLatin1(kCallMemberType), Json::object(), key);
    // The waiting below has to start from the moment at which alice's client knows of the
    // withdrawal, since that is what makes it change the key.
    ASSERT_TRUE(eventually([&] {
        const auto event = callRoom.state(QString::fromLatin1(kCallMemberType), key);
        return event && event->content.view().size() == 0;
    }));
    // A new key is put to use only after this delay, and until then the old one still decrypts.
    // The extra second keeps the first reading clear of the change.
    await(clock.sleep(CallKeyManager::kUseNewKeyAfter + 1s));
    const qint64 before = loudFrames();
    await(clock.sleep(2s));
    // Alice's tone plays through both seconds, so continued decryption would add many loud frames;
    // the small allowance is for stragglers.
    EXPECT_LT(loudFrames() - before, 10) << "it still decrypts the new key's frames";
    EXPECT_EQ(controller.state().phase, CallPhase::connected);
}

TEST_F(GroupCall, beingRemovedFromTheRoomEndsTheCall) {
    matrix::Room& callRoom = alice.room(room);
    await(controller.start(callRoomOf(callRoom, alice.client().name()), false));
    ASSERT_EQ(controller.state().phase, CallPhase::connected);
    // A second login of the same user leaves the room, so the client in the call did not ask for
    // it and finds out through sync.
    const RawUser admin = alice.user.loginAgain();
    admin.request("POST", "v3/rooms/" + QString::fromLatin1(QUrl::toPercentEncoding(room)) + "/leave");
    ASSERT_TRUE(eventually([&] { return controller.state().phase == CallPhase::ended; }, 30s));
    // Losing the room counts as a failure and not as a hang-up, since the user did not end the
    // call.
    EXPECT_EQ(controller.state().endReason, CallEndReason::failed);
}

TEST_F(GroupCall, aMembersMediaServerThatItsHomeserverDoesNotAnnounceIsNotUsed) {
    const auto bobId = matrix::UserId(bob.id);
    // One hour in milliseconds. It makes bob's claim older than alice's membership, and in a
    // Matrix call the oldest member's choice of media server is the one that others would follow.
    const qint64 longAgo = QDateTime::currentMSecsSinceEpoch() - 3'600'000;
    const Json claim = buildMembershipContent(longAgo, "OLDEST", kMembershipExpiryMs, {"https://127.0.0.1:9"},
                                              matrix::RoomId(room), bobId, false);
    bob.setState(room, QString::fromLatin1(kCallMemberType), claim,
                 membershipStateKey(bobId, "OLDEST", std::nullopt));
    matrix::Room& callRoom = alice.room(room);
    // Without this wait the call could start before the claim is known, and the test would pass
    // without having tried anything.
    ASSERT_TRUE(eventually([&] {
        return callRoom.state(QString::fromLatin1(kCallMemberType),
                              membershipStateKey(bobId, "OLDEST", std::nullopt)) != nullptr;
    }));

    await(controller.start(callRoomOf(callRoom, alice.client().name()), false));
    EXPECT_EQ(controller.state().phase, CallPhase::connected)
        << controller.state().error.value_or("").toStdString();
    // One credential request at the rig's own token service shows where the call got its access
    // from.
    EXPECT_EQ(rig.tokenService().count("POST", "^/sfu/get$"), 1) << "the own homeserver's media server";
}

/// A direct chat of alice with bob, in which both may join calls.
matrix::RoomId directChat(CryptoDevice& alice, const RawUser& bob) {
    // Without encryption, bob's plain requests can find the ring by its type and read its content.
    const auto chat =
        await(alice.client().rooms().startDirectChat(matrix::UserId(bob.id), matrix::RoomEncryption::off));
    bob.join(chat.toString());
    const matrix::Room& chatRoom = alice.room(chat.toString());
    // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot stand in a
    // function that returns one.
    EXPECT_TRUE(eventually([&] { return chatRoom.isDirect(); }));
    // A state event replaces the whole content, so the new levels are built from the current ones.
    // Bob must have joined and must hold enough power in the chat to change them.
    bob.setState(
        chat.toString(), "m.room.power_levels",
        call::powerLevelsAllowingCalls(
            bob.request("GET", "v3/rooms/" + QString::fromLatin1(QUrl::toPercentEncoding(chat.toString())) +
                                   "/state/m.room.power_levels/"),
            matrix::UserId(alice.user.id)));
    return chat;
}

TEST_F(GroupCall, aDirectCallRingsAndEndsWhenTheCalleeDeclines) {
    const matrix::RoomId chat = directChat(alice, bob);
    matrix::Room& chatRoom = alice.room(chat.toString());

    // Detached and not awaited, because the test has to act while the call is still ringing.
    controller.start(callRoomOf(chatRoom, alice.client().name()), false).detach();
    ASSERT_TRUE(eventually([&] { return controller.state().phase == CallPhase::ringingOutgoing; }))
        << controller.state().error.value_or("").toStdString();
    Json ring;
    ASSERT_TRUE(checkUntil([&] {
        const Json rings = bob.events(chat.toString(), QString::fromLatin1(kRingType));
        // An empty list means that the ring has not arrived, and the next try asks the homeserver
        // again. The event is kept for its id, which the decline has to name.
        if (rings.view().size() == 0) return false;
        ring = Json(rings.view().at(0));
        return true;
    }));
    EXPECT_EQ(ring["content"]["notification_type"].toString(), "ring");
    // In milliseconds, so the ring lasts one minute.
    EXPECT_EQ(ring["content"]["lifetime"].toInt(), 60'000);
    EXPECT_EQ(ring["content"]["m.relates_to"]["rel_type"].toString(), "m.reference");

    bob.send(chat.toString(), QString::fromLatin1(kDeclineType),
             buildDeclineContent(matrix::EventId(ring["event_id"].toString())));
    ASSERT_TRUE(eventually([&] { return controller.state().phase == CallPhase::ended; }));
    EXPECT_EQ(controller.state().endReason, CallEndReason::declined);
}

TEST_F(GroupCall, aRingThatTheHomeserverRefusesIsToldOnTheConsoleAndTheCallGoesOn) {
    const matrix::RoomId chat = directChat(alice, bob);
    // The type is part of the path of a send request, so only rings are refused while memberships
    // and other events still go through. The rule must be in place before the call starts.
    alice.proxy.on("PUT", "/send/" + QString::fromLatin1(kRingType) + "/",
                   script::answer(Answer::matrixError(403, "M_FORBIDDEN", "No rings here")));
    const ConsoleLines console;
    controller.start(callRoomOf(alice.room(chat.toString()), alice.client().name()), false).detach();
    ASSERT_TRUE(eventually([&] { return console.told("Ostrel: ring not sent (", "No rings here"); }))
        << controller.state().error.value_or("").toStdString();
    // The refusal is reported but changes nothing in the call, which waits for an answer as if the
    // ring had gone out.
    EXPECT_EQ(controller.state().phase, CallPhase::ringingOutgoing);
}

TEST_F(GroupCall, aMediaTeardownThatFailsIsToldOnTheConsoleAndTheCallEndsAllTheSame) {
    // Differs from the fixture's backend in the media factory alone. It is declared before the
    // controller that uses it, so it is destroyed after it.
    MatrixCallBackend fakeMedia{[this](const QString&) { return &alice.client(); },
                                [] { return std::make_unique<FakeCallMedia>(); }, directory, clock};
    CallController calls{fakeMedia, prefs, clock};
    await(calls.start(callRoomOf(alice.room(room), alice.client().name()), false));
    ASSERT_EQ(calls.state().phase, CallPhase::connected) << calls.state().error.value_or("").toStdString();
    // Set once the call is connected, so that the teardown is what fails and not the start.
    dynamic_cast<FakeCallMedia&>(calls.session()->media()).failWith = "The media would not go";
    const ConsoleLines console;
    calls.hangUp();
    EXPECT_TRUE(eventually(
        [&] { return console.told("Ostrel: call media teardown failed (", "The media would not go"); }));
    EXPECT_EQ(calls.state().endReason, CallEndReason::hangUp);
}

}  // namespace
}  // namespace ostrel::test
