/*
 * Drives the call controller through its phases with a fake backend, fake media and a clock that
 * moves only when a test advances it. Calls begin with start() or an incoming ring; the fake
 * session then plays the other side by showing participants, reporting connection changes or
 * declining. The tests read the outcome from the controller's state and from what the fakes
 * recorded, such as rings, leaves and media operations. Work that runs asynchronously has to be
 * settled or awaited before the state is checked.
 */
#include "features/call/controller/call_controller.h"

#include <QTemporaryDir>

#include "calls/fake_call.h"
#include "features/call/prefs/call_prefs.h"
#include "platform/preference_store.h"
#include "support/await.h"
#include "support/fake_clock.h"

namespace ostrel::test {
namespace {

using namespace call;
using matrix::EventId;
using matrix::RoomId;
using matrix::UserId;

// The two rooms differ in both flags: the group is not a direct chat but is encrypted, the direct
// one the reverse. Whether a call rings and whether it ends when the other side leaves depends on
// the first of them.
const CallRoom group{RoomId("!group:example.org"), "ostrel", false, true};
const CallRoom direct{RoomId("!direct:example.org"), "ostrel", true, false};
const UserId caller("@caller:example.org");

// The user's own entry in a participant list, already in the media room, so that its muted flag
// counts for the controller's microphone state.
CallParticipantView local(bool muted = false) {
    return {.identity = "@me:example.org:ME",
            .userId = UserId("@me:example.org"),
            .isLocal = true,
            .inMedia = true,
            .muted = muted};
}

CallParticipantView remote() {
    return {.identity = "@other:example.org:OTHER", .userId = UserId("@other:example.org"), .inMedia = true};
}

// The members are built in the order they are declared and destroyed in reverse. The controller is
// given the backend, prefs and clock, and prefs the opened store, so each must stay declared after
// what it uses.
class CallControllerTest : public testing::Test {
protected:
    CallPhase phase() const { return controller.state().phase; }
    // The session opened last; a test may call this only once a start has opened one, as back() on
    // an empty list is undefined.
    FakeCallSession& session() { return *backend.sessions.back(); }
    FakeCallMedia& media() { return session().fakeMedia; }

    // The task is detached rather than awaited so that a test can go on while the join is held
    // open with joinAtOnce = false; settle() lets it run as far as it can.
    void start(const CallRoom& room, bool video = false) {
        controller.start(room, video).detach();
        settle();
    }
    // The controller takes an absolute expiry in milliseconds, so the offset is added to the fake
    // clock's time; a negative offset makes a ring that has expired already. Repeated rings share
    // one event id.
    void ring(qint64 expiresInMs = 30'000, const CallRoom& room = direct) {
        controller.incoming(caller, clock.now().toMSecsSinceEpoch() + expiresInMs, EventId("$ring"), room,
                            false);
    }
    void expectEnded(CallEndReason reason) {
        EXPECT_EQ(phase(), CallPhase::ended);
        EXPECT_EQ(controller.state().endReason, reason);
    }

    FakeClock clock;
    QTemporaryDir folder;
    std::unique_ptr<PreferenceStore> store = PreferenceStore::open(folder.filePath("preferences.json"));
    CallPrefsController prefs{*store};
    FakeCallBackend backend;
    CallController controller{backend, prefs, clock};
};

// A group call needs no other participant to count as connected and rings nobody.
TEST_F(CallControllerTest, aGroupCallIsConnectedAsSoonAsTheOwnSessionIsUpEvenAlone) {
    start(group);
    EXPECT_EQ(phase(), CallPhase::connected);
    EXPECT_EQ(controller.state().connectedAt, clock.now());
    EXPECT_EQ(controller.state().roomId, group.id);
    EXPECT_EQ(controller.state().account, "ostrel");
    EXPECT_TRUE(controller.state().encrypted);
    EXPECT_TRUE(session().rings.isEmpty());
    EXPECT_EQ(session().joinedWith, (MediaOptions{.micOn = true, .cameraOn = false}));

    start(group);
    EXPECT_EQ(backend.sessions.size(), 1) << "a start while a call is active does nothing";
}

TEST_F(CallControllerTest, aDirectCallRingsUntilTheOtherSideShowsUp) {
    start(direct, true);
    EXPECT_EQ(phase(), CallPhase::ringingOutgoing);
    // One entry for each ring sent, holding whether it was for a video call: true here because the
    // call was started with video.
    EXPECT_EQ(session().rings, QList<bool>{true});
    EXPECT_FALSE(controller.state().connectedAt);
    // The ten seconds of ringing make the moment of the start differ from that of the connection,
    // so connectedAt proves to be the latter.
    clock.advance(10s);
    session().show({local(), remote()});
    EXPECT_EQ(phase(), CallPhase::connected);
    EXPECT_EQ(controller.state().connectedAt, clock.now());
    // A ring timeout still running after the connection would end the call here as unanswered.
    clock.advance(CallController::kRingTimeout);
    EXPECT_EQ(phase(), CallPhase::connected);
}

TEST_F(CallControllerTest, anUnansweredRingEndsAfterAMinuteAndTheEndShowsForTwoSeconds) {
    start(direct);
    // 59 s leave the call ringing and the 60th ends it, so the limit takes effect exactly when it
    // is reached.
    clock.advance(59s);
    EXPECT_EQ(phase(), CallPhase::ringingOutgoing);
    clock.advance(1s);
    expectEnded(CallEndReason::noAnswer);
    // The backend keeps one count of leaves per session; 1 means this session was left, and not
    // twice.
    EXPECT_EQ(backend.leaves.back(), 1);
    EXPECT_EQ(controller.state().roomId, direct.id) << "the end keeps the call's room";
    clock.advance(CallController::kEndShown);
    EXPECT_EQ(controller.state(), CallState());
}

TEST_F(CallControllerTest, aDirectCallWithTheOtherSideThereAlreadyConnectsWithoutARing) {
    // Holding the join open lets the other side appear before the controller decides whether to
    // ring; with an immediate join the ring would be out before show() could run.
    backend.joinAtOnce = false;
    start(direct);
    session().show({local(), remote()});
    session().finishJoin();
    settle();
    EXPECT_EQ(phase(), CallPhase::connected);
    EXPECT_TRUE(session().rings.isEmpty());
}

TEST_F(CallControllerTest, aDeclineOfTheOwnRingEndsTheCall) {
    start(direct);
    session().decline("@other:example.org");
    expectEnded(CallEndReason::declined);

    // The second half shows that a decline ends a group call as well, although such a call sends
    // no ring of its own.
    clock.advance(CallController::kEndShown);
    start(group);
    session().decline("@other:example.org");
    expectEnded(CallEndReason::declined);
}

TEST_F(CallControllerTest, aHangUpEndsTheCallAndLeavesItsSession) {
    // With no call there is nothing to end: the phase stays idle instead of showing an end.
    controller.hangUp();
    EXPECT_EQ(phase(), CallPhase::idle);
    start(group);
    controller.hangUp();
    expectEnded(CallEndReason::hangUp);
    EXPECT_EQ(backend.leaves.back(), 1);
    EXPECT_FALSE(controller.session());
}

// Crosses three active phases with three ways to end, nine rounds in all. The entries of `into`
// and `phases` belong together by index, so a phase added to one needs its partner in the other
// and a higher bound in the loop.
TEST_F(CallControllerTest, everyActivePhaseEndsWithAHangUpALostConnectionOrADecline) {
    // Each way into an active phase, and each way out of it.
    const std::function<void()> into[] = {
        [&] { start(direct); },  // ringing out
        [&] { start(group); },   // connected
        [&] {
            start(group);
            session().report(MediaConnection::reconnecting);
        },
    };
    const CallPhase phases[] = {CallPhase::ringingOutgoing, CallPhase::connected, CallPhase::reconnecting};
    const struct {
        CallEndReason reason;
        std::function<void()> end;
    } outs[] = {
        {CallEndReason::hangUp, [&] { controller.hangUp(); }},
        {CallEndReason::failed, [&] { session().report(MediaConnection::disconnected); }},
        {CallEndReason::declined, [&] { session().decline("@other:example.org"); }},
    };
    for (qsizetype way = 0; way < 3; ++way) {
        for (const auto& [reason, end] : outs) {
            into[way]();
            ASSERT_EQ(phase(), phases[way]);
            end();
            expectEnded(reason);
            // Lets the shown end run out so that the next round starts from idle and not from the
            // previous round's end.
            clock.advance(CallController::kEndShown);
            ASSERT_EQ(phase(), CallPhase::idle);
        }
    }
}

TEST_F(CallControllerTest, aCallStartsAgainFromTheEndOfTheLastOneAfterItsSessionHasLeft) {
    start(group);
    controller.hangUp();
    // No time passes since the hang-up, so this start comes while the end is still shown. It must
    // open a second session, with the first one left once, and clear the old end reason.
    start(group);
    EXPECT_EQ(phase(), CallPhase::connected);
    EXPECT_EQ(backend.leaves.front(), 1);
    EXPECT_EQ(backend.leaves.size(), 2);
    EXPECT_FALSE(controller.state().endReason);

    // This ring arrives during a connected call and is ignored; the one after the hang-up replaces
    // the shown end.
    ring();
    controller.hangUp();
    ring();
    EXPECT_EQ(phase(), CallPhase::ringingIncoming);
    start(group);
    EXPECT_EQ(phase(), CallPhase::connected) << "a start from a shown ring joins";
}

TEST_F(CallControllerTest, aReconnectReturnsToThePhaseItInterrupted) {
    start(group);
    // Kept to show that a reconnect does not restart the call's duration: five seconds later the
    // connection returns and the time must be unchanged.
    const auto connectedAt = controller.state().connectedAt;
    clock.advance(5s);
    session().report(MediaConnection::reconnecting);
    EXPECT_EQ(phase(), CallPhase::reconnecting);
    session().report(MediaConnection::connected);
    EXPECT_EQ(phase(), CallPhase::connected);
    EXPECT_EQ(controller.state().connectedAt, connectedAt);

    controller.hangUp();
    clock.advance(CallController::kEndShown);
    // Nobody has answered here, so going to connected after the reconnect would be wrong; the
    // controller has to remember the phase it interrupted.
    start(direct);
    session().report(MediaConnection::reconnecting);
    session().report(MediaConnection::connected);
    EXPECT_EQ(phase(), CallPhase::ringingOutgoing);
}

TEST_F(CallControllerTest, aReconnectWhileConnectingStillRingsWithItsLimit) {
    backend.joinAtOnce = false;
    start(direct);
    // The connection drops before the join is done. Finishing the join then sends the ring but
    // leaves the phase at reconnecting, and ringing shows only once the media is back, with the
    // timeout still in force.
    session().report(MediaConnection::reconnecting);
    session().finishJoin();
    settle();
    EXPECT_EQ(phase(), CallPhase::reconnecting);
    EXPECT_EQ(session().rings, QList<bool>{false});
    session().report(MediaConnection::connected);
    EXPECT_EQ(phase(), CallPhase::ringingOutgoing);
    clock.advance(CallController::kRingTimeout);
    expectEnded(CallEndReason::noAnswer);
}

TEST_F(CallControllerTest, aGroupCallJoinedDuringAReconnectIsConnectedSinceThen) {
    backend.joinAtOnce = false;
    start(group);
    session().report(MediaConnection::reconnecting);
    session().finishJoin();
    settle();
    // The join ends here, three seconds before the media returns; the call counts from this moment
    // and not from the reconnect.
    const auto joinedAt = clock.now();
    clock.advance(3s);
    session().report(MediaConnection::connected);
    EXPECT_EQ(phase(), CallPhase::connected);
    EXPECT_EQ(controller.state().connectedAt, joinedAt);
}

TEST_F(CallControllerTest, aLostConnectionEndsTheCallWithTheMediasFailureButNotWhileConnecting) {
    backend.joinAtOnce = false;
    start(group);
    // While connecting, a lost connection is passed over and the call still waits for its join;
    // the same report after the join ends it.
    session().report(MediaConnection::disconnected);
    EXPECT_EQ(phase(), CallPhase::connecting);
    session().finishJoin();
    settle();
    // The reason the media gives for its end becomes the error in the controller's state.
    media().ended = "The call's media ended unexpectedly";
    session().report(MediaConnection::disconnected);
    expectEnded(CallEndReason::failed);
    EXPECT_EQ(controller.state().error, "The call's media ended unexpectedly");
}

TEST_F(CallControllerTest, aDirectCallEndsWhenTheOtherSideLeftAfterItWasSeen) {
    start(direct);
    // A list without the other side ends a direct call only after that side has been seen;
    // otherwise the very first list, with just the user in it, would end it.
    session().show({local()});
    EXPECT_EQ(phase(), CallPhase::ringingOutgoing) << "nobody was there yet";
    session().show({local(), remote()});
    session().show({local()});
    expectEnded(CallEndReason::remoteLeft);

    // The same sequence of lists in a group leaves the call connected, with the user alone.
    clock.advance(CallController::kEndShown);
    start(group);
    session().show({local(), remote()});
    session().show({local()});
    EXPECT_EQ(phase(), CallPhase::connected);
}

TEST_F(CallControllerTest, theOwnMicrophoneFollowsTheMediaRoom) {
    start(group);
    session().show({local(true)});
    EXPECT_FALSE(controller.state().micOn);
    // This entry is unmuted but not yet in the media room, so its flag says nothing about the
    // microphone; were it heeded, micOn would turn true again.
    CallParticipantView notYetIn = local(false);
    notYetIn.inMedia = false;
    session().show({notYetIn});
    EXPECT_FALSE(controller.state().micOn);
}

TEST_F(CallControllerTest, anIncomingRingIsDeclinedEvenWhenTheDeclineCannotBeSent) {
    ring();
    EXPECT_EQ(phase(), CallPhase::ringingIncoming);
    EXPECT_EQ(controller.state().caller, caller);
    EXPECT_EQ(controller.state().roomId, direct.id);
    // The decline is attempted and recorded, yet its failure neither reaches the awaiting caller
    // nor keeps the ring on screen.
    backend.declineFailure = "offline";
    await(controller.decline());
    expectEnded(CallEndReason::rejected);
    ASSERT_EQ(backend.declines.size(), 1);
    EXPECT_EQ(backend.declines[0].second, EventId("$ring"));
    await(controller.decline());
    EXPECT_EQ(backend.declines.size(), 1) << "no ring is pending any more";
}

TEST_F(CallControllerTest, anIncomingRingIsMissedAtItsExpiry) {
    ring(10'000);
    clock.advance(9s);
    EXPECT_EQ(phase(), CallPhase::ringingIncoming);
    clock.advance(1s);
    expectEnded(CallEndReason::missed);

    clock.advance(CallController::kEndShown);
    // The expiry lies five seconds in the past; advancing by zero gives a timer that is already
    // due the chance to fire.
    ring(-5000);
    clock.advance(0s);
    expectEnded(CallEndReason::missed);
}

TEST_F(CallControllerTest, aRingReplacesAnEndedCallButNotAnActiveOneOrAnotherRing) {
    start(group);
    ring();
    EXPECT_EQ(phase(), CallPhase::connected);
    controller.hangUp();
    ring();
    EXPECT_EQ(phase(), CallPhase::ringingIncoming);
    // A second ring, from another caller, changes nothing while the first is showing, so the
    // caller checked next is still the first.
    controller.incoming(UserId("@third:example.org"), 0, EventId("$other"), group, true);
    EXPECT_EQ(controller.state().caller, caller);
    controller.endIncoming(CallEndReason::answeredElsewhere);
    expectEnded(CallEndReason::answeredElsewhere);
}

TEST_F(CallControllerTest, anAcceptedRingJoinsWithoutRingingBack) {
    ring();
    await(controller.accept(true));
    EXPECT_EQ(phase(), CallPhase::connected);
    EXPECT_TRUE(controller.state().video);
    EXPECT_TRUE(controller.state().cameraOn);
    EXPECT_FALSE(controller.state().caller);
    EXPECT_TRUE(session().rings.isEmpty());
    // One minute goes well past the ring's 30 s, so an expiry timer left running after the accept
    // would show up as a missed call.
    clock.advance(1min);
    EXPECT_EQ(phase(), CallPhase::connected) << "the ring's expiry no longer counts";
}

// Whichever way a ring ends, ringEnded must come exactly once and after the state has changed. The
// handler records the phase at the moment of the signal, so a signal sent too early would be
// caught as ringingIncoming.
TEST_F(CallControllerTest, theShownRingIsHeldUntilItEndsAndItsEndFollowsTheStateThatTellsIt) {
    struct Case {
        const char* name;
        std::function<void()> end;
        CallPhase after;
    };
    const std::vector<Case> cases{
        {"declined", [&] { await(controller.decline()); }, CallPhase::ended},
        {"missed", [&] { clock.advance(30s); }, CallPhase::ended},
        {"taken elsewhere", [&] { controller.endIncoming(CallEndReason::answeredElsewhere); },
         CallPhase::ended},
        {"accepted", [&] { await(controller.accept(false)); }, CallPhase::connected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Brings the controller back to idle from whatever the case before left: a connected call
        // is ended and then dismissed, an end is just dismissed. In the first round both do
        // nothing.
        controller.hangUp();
        controller.dismiss();
        ring();
        const IncomingRing shown{.caller = caller, .event = EventId("$ring"), .room = direct};
        EXPECT_EQ(controller.incomingRing(), shown);
        QList<std::pair<IncomingRing, CallPhase>> ended;
        const auto watch = QObject::connect(&controller, &CallController::ringEnded,
                                            [&](const IncomingRing& ring) { ended.append({ring, phase()}); });
        c.end();
        // The handler refers to `ended`, which lives for one round only; left connected, it would
        // write to a destroyed list in the next.
        QObject::disconnect(watch);
        ASSERT_EQ(ended.size(), 1);
        EXPECT_EQ(ended[0].first, shown);
        EXPECT_NE(ended[0].second, CallPhase::ringingIncoming) << "the state tells the end first";
        EXPECT_EQ(phase(), c.after);
        EXPECT_EQ(controller.incomingRing(), std::nullopt);
    }
}

TEST_F(CallControllerTest, setupProblemsBecomeEndReasons) {
    // Fails the join after the session has been opened, unlike the missing focus and missing
    // permission, which the backend reports beforehand. It leaves joinAtOnce off for the rest of
    // the test.
    const auto failJoinWith = [&](std::exception_ptr error) {
        backend.joinAtOnce = false;
        start(group);
        session().failJoin(std::move(error));
        settle();
    };
    backend.focus.reset();
    start(group);
    expectEnded(CallEndReason::noFocus);
    EXPECT_TRUE(backend.sessions.isEmpty());

    backend.focus = LivekitFocus{"https://sfu.example.org"};
    backend.mayJoin = false;
    start(group);
    expectEnded(CallEndReason::noPermission);

    backend.mayJoin = true;
    failJoinWith(std::make_exception_ptr(CallSetupException(CallSetupError::noPermission, "M_FORBIDDEN")));
    expectEnded(CallEndReason::noPermission);
    EXPECT_EQ(controller.state().setupError, CallSetupError::noPermission);

    // Only the permission error has an end reason of its own here; a failed token ends as a plain
    // failure whose text carries the kind and the detail.
    failJoinWith(std::make_exception_ptr(CallSetupException(CallSetupError::tokenFailed, "HTTP 500")));
    expectEnded(CallEndReason::failed);
    EXPECT_EQ(controller.state().error, "CallSetupException(tokenFailed, HTTP 500)");

    failJoinWith(std::make_exception_ptr(Error("the helper did not start")));
    expectEnded(CallEndReason::failed);
    EXPECT_EQ(controller.state().error, "the helper did not start");
    // A session whose join failed is still left once.
    EXPECT_EQ(backend.leaves.back(), 1);
}

TEST_F(CallControllerTest, aJoinOvertakenByAHangUpOpensNoSession) {
    // The gate holds the start while it looks for a focus. The hang-up comes in between, so once
    // the gate opens the start must notice that its call is over and stop before opening a
    // session.
    backend.focusGate.emplace();
    start(group);
    controller.hangUp();
    backend.focusGate->complete();
    settle();
    expectEnded(CallEndReason::hangUp);
    EXPECT_TRUE(backend.sessions.isEmpty());
}

TEST_F(CallControllerTest, dismissLeavesOnlyAnEnd) {
    start(group);
    controller.dismiss();
    EXPECT_EQ(phase(), CallPhase::connected);
    controller.hangUp();
    controller.dismiss();
    EXPECT_EQ(controller.state(), CallState());
}

// Deafening also turns the microphone off. Turning it on again lifts the deafening first, and the
// recorded operations fix that order.
TEST_F(CallControllerTest, turningTheMicrophoneOnWhileDeafenedUndeafens) {
    start(group);
    await(controller.toggleDeafen());
    EXPECT_TRUE(controller.state().deafened);
    EXPECT_FALSE(controller.state().micOn);
    await(controller.toggleMic());
    EXPECT_FALSE(controller.state().deafened);
    EXPECT_TRUE(controller.state().micOn);
    EXPECT_EQ(media().operations,
              (QStringList{"deafened on", "microphone off", "deafened off", "microphone on"}));
}

TEST_F(CallControllerTest, withPushToTalkTheMicrophoneStartsOffAndUndeafeningRestoresTheLastWish) {
    prefs.setPushToTalkKey(0x20);
    start(group);
    EXPECT_FALSE(controller.state().micOn);
    EXPECT_FALSE(session().joinedWith.micOn);

    // None of the three is awaited before the next is made. Changes run one after another, so
    // awaiting the last is enough for all to be done, and a quick release cannot overtake its
    // press.
    const auto pressed = controller.setMicrophone(true);
    const auto released = controller.setMicrophone(false);
    const auto pressedAgain = controller.setMicrophone(true);
    await(Task<>(pressedAgain));
    EXPECT_TRUE(controller.state().micOn);
    EXPECT_EQ(media().operations, (QStringList{"microphone on", "microphone off", "microphone on"}))
        << "presses and releases arrive in order";

    // The microphone is on when deafening starts and the key is released during it. That release
    // reaches no media yet but is remembered, so undeafening leaves the microphone off instead of
    // restoring the earlier on.
    await(controller.toggleDeafen());
    await(controller.setMicrophone(false));
    EXPECT_FALSE(controller.state().micOn) << "nothing changes while deafened";
    await(controller.toggleDeafen());
    EXPECT_FALSE(controller.state().micOn) << "the released key counts, not the state before deafening";
}

TEST_F(CallControllerTest, aFailedScreenShareChangeLeavesTheShareAsItWas) {
    const ScreenSource screen{"screen:1", false};
    start(group);
    await(controller.setScreenShare(true, screen));
    EXPECT_TRUE(controller.state().screenSharing);
    EXPECT_EQ(controller.sharedSource(), screen);

    // The failure is thrown to whoever asked for the change, while the state and the shared source
    // go on describing the share that is still running.
    media().failWith = "the capture did not stop";
    EXPECT_THROW(await(controller.setScreenShare(false, std::nullopt)), Error);
    EXPECT_TRUE(controller.state().screenSharing);
    EXPECT_EQ(controller.sharedSource(), screen);

    controller.hangUp();
    clock.advance(CallController::kEndShown);
    start(group);
    // Each session has its own fake media, so the failure has to be set again after the new start.
    media().failWith = "no screen";
    EXPECT_THROW(await(controller.setScreenShare(true, screen)), Error);
    EXPECT_FALSE(controller.state().screenSharing);
    EXPECT_FALSE(controller.sharedSource());
}

TEST_F(CallControllerTest, aShareThatEndsByItselfIsNoLongerShared) {
    const ScreenSource window{"window:4194305", true};
    start(group);
    await(controller.setScreenShare(true, window));
    // The media reports this end without any setScreenShare(false) from the controller's side;
    // both the flag and the source have to be cleared.
    media().endScreenShare("the window was closed");
    EXPECT_FALSE(controller.state().screenSharing);
    EXPECT_FALSE(controller.sharedSource());
}

TEST_F(CallControllerTest, aCameraThatDidNotOpenAtTheJoinIsOffAndAPressTurnsItOnAgain) {
    start(group, true);
    ASSERT_TRUE(controller.state().cameraOn);
    media().loseCamera("no camera found");
    EXPECT_FALSE(controller.state().cameraOn);

    // A toggle acts on the current state: had cameraOn stayed true after the loss, this press
    // would have asked for the camera to be turned off.
    await(controller.toggleCamera());
    EXPECT_TRUE(controller.state().cameraOn);
    EXPECT_TRUE(media().operations.contains("camera on"));
}

TEST_F(CallControllerTest, theMediaListsAndPicturesReachTheViewsThroughTheController) {
    // Before a call there is no media to ask, and the lists come back empty instead of failing.
    EXPECT_TRUE(await(controller.audioOutputs()).isEmpty()) << "no session, no outputs";
    EXPECT_TRUE(await(controller.captureSources(false)).isEmpty());
    start(group);
    media().windows = {{"window:7", "Notes", true, {}}};
    EXPECT_EQ(await(controller.captureSources(true)), media().windows);
    EXPECT_EQ(await(controller.captureSources(false)), media().screens);

    QImage picture(4, 4, QImage::Format_RGBA8888);
    picture.fill(Qt::red);
    int told = 0;
    QObject::connect(&controller, &CallController::videoFrameChanged, &controller,
                     [&](const QString& identity, VideoKind kind) {
                         // Adds one only if both identity and kind match, so a signal for another
                         // video would leave the count at 0.
                         told += identity == u"@bob:example.org:BOB" && kind == VideoKind::camera;
                     });
    media().showFrame("@bob:example.org:BOB", VideoKind::camera, picture);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(controller.videoFrame("@bob:example.org:BOB", VideoKind::camera), picture);
    EXPECT_TRUE(controller.videoFrame("@bob:example.org:BOB", VideoKind::screen).isNull());
}

// The controller counts the views that show each video, and the media hears of a video while its
// count is above zero. Videos shown before a call are handed to its media at the start.
TEST_F(CallControllerTest, theMediaReceivesWhatSomeViewShowsAndANewCallWhatIsShownAlready) {
    const VideoId camera{"@bob:example.org:BOB", VideoKind::camera};
    const VideoId screen{"@bob:example.org:BOB", VideoKind::screen};
    controller.showVideo(camera, true);
    start(group);
    EXPECT_EQ(media().shownVideos, QList<VideoId>{camera});

    controller.showVideo(camera, true);
    controller.showVideo(screen, true);
    EXPECT_EQ(media().shownVideos, (QList<VideoId>{camera, screen}));
    controller.showVideo(camera, false);
    EXPECT_EQ(media().shownVideos, (QList<VideoId>{camera, screen})) << "another view still shows it";
    controller.showVideo(camera, false);
    // The camera's count goes 1, 2, then 1 and 0 with the two releases; this third release must
    // not take it to -1, or the next show would only bring it back to 0 and the video would stay
    // off.
    controller.showVideo(camera, false);
    EXPECT_EQ(media().shownVideos, QList<VideoId>{screen});
    controller.showVideo(camera, true);
    EXPECT_EQ(media().shownVideos, (QList<VideoId>{camera, screen})) << "a view too many let go counts not";
}

TEST_F(CallControllerTest, aFailingMediaControlReachesItsCallerAndChangesNothing) {
    start(group);
    // While set, this makes the microphone fail as well as the camera. Both keep their earlier
    // state, camera off and microphone on.
    media().failWith = "no camera";
    EXPECT_THROW(await(controller.toggleCamera()), Error);
    EXPECT_FALSE(controller.state().cameraOn);
    EXPECT_THROW(await(controller.toggleMic()), Error);
    EXPECT_TRUE(controller.state().micOn);
    // Media changes are chained, so this checks that the one after two failed ones still runs.
    media().failWith.reset();
    await(controller.toggleMic());
    EXPECT_FALSE(controller.state().micOn) << "a failure does not stop the chain";
    EXPECT_EQ(await(controller.audioOutputs()).size(), 1);
}

}  // namespace
}  // namespace ostrel::test
