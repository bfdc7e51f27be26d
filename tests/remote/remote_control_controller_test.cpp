/*
 * Runs two real controllers, Kim's and Lou's, against each other over looped channels and
 * accounts, with a fake clock and a fake injector on Lou's side. Packets travel in later turns of
 * the loop, so a test acts, advances the clock, often by 0 ms, and then looks at the states, the
 * signals sent or the injector's log. Tests steer the failures by changing plain fields of the
 * fakes while a session runs. The frame test instead puts sealed bytes straight into Lou's
 * channel.
 */
#include <QCoreApplication>
#include <QKeyEvent>

#include "base/error.h"
#include "features/call/remote_control/rc_call_link.h"
#include "remote/rc_loop.h"

namespace ostrel::test {
namespace {

using namespace call;

const QString max = "@max:example.org:MAX";
const matrix::RoomId room = callRoomId;

// Both the record of what the fake injector was told and the switches that decide how it behaves.
// A test may flip a switch in mid-session, and the next call sees it.
struct Injected {
    // Calls that went through, in their order.
    std::vector<QString> log;
    /// Every call, also those that failed.
    std::vector<QString> attempts;
    QSizeF size{1920, 1080};
    // Makes the calls that check the surface throw. The panic key can still be read.
    bool gone = false;
    bool panic = false;
    bool focused = true;
};

// Keeps a reference and no state of its own, so one log runs on across the sessions of a test
// whichever injector wrote to it.
class FakeInjector final : public platform::InputInjector {
public:
    explicit FakeInjector(Injected& into) : _into(into) {}

    // The comma runs the check first, which throws when the surface is gone, so no size is
    // returned then.
    QSizeF surfaceSize() override { return check(), _into.size; }
    void movePointer(double x, double y) override { record(QString("move %1 %2").arg(x).arg(y)); }
    void pressButton(platform::PointerButton button, bool down, double, double) override {
        record(QString("button %1 %2").arg(int(button)).arg(down ? u"down" : u"up"));
    }
    void wheel(double dx, double dy) override { record(QString("wheel %1 %2").arg(dx).arg(dy)); }
    void key(std::optional<platform::PhysicalKey> key, bool down,
             const std::optional<QString>& text) override {
        // An input without a physical key is logged as key 0, as happens with text that belongs to
        // no known key.
        record(QString("key %1 %2%3")
                   .arg(key ? key->linuxCode : 0)
                   .arg(down ? u"down" : u"up")
                   .arg(text ? QChar(u' ') + *text : QString()));
    }
    bool focusOnSurface() override { return check(), _into.focused; }
    bool panicPressed() override { return _into.panic; }

private:
    void check() const {
        if (_into.gone) throw Error("The shared window is gone");
    }
    void record(const QString& what) {
        // The order matters: a call is noted as tried before the check can throw, and as done only
        // after it. A failed call thus stands in attempts and not in log.
        _into.attempts.push_back(what);
        check();
        _into.log.push_back(what);
    }
    Injected& _into;
};

/// What reaches Lou's fake injector; a base, so that it outlives the controllers.
struct InjectedLog {
    Injected injected;
};

/// Lou injects into a fake that records what reaches it.
struct Pair : ::testing::Test, InjectedLog, RcLoop {
    // The factory ignores both of its arguments, so a difference between window and screen in
    // these tests comes from the controller and not from the injector.
    Pair() : RcLoop([this](const QString&, bool) { return std::make_unique<FakeInjector>(injected); }) {}

    // A failed ASSERT leaves just this helper and not the test that called it, so later checks may
    // fail as a consequence.
    void grant() { ASSERT_TRUE(RcLoop::grant()); }

    /// A frame from Kim to Lou, as Kim's side would seal it.
    QByteArray frameToLou(quint64 counter, Json body) const {
        // Needs a running session on Kim's side, since the grant is dereferenced unchecked.
        // Session id and secret come from it, so the frame differs from a real one only where a
        // test wants it to.
        const RcGrant& grant = *kimCtl.state()->grant;
        return sealFrame({.direction = RcDirection::toSharer,
                          .type = RcFrameType::input,
                          .sessionId = grant.sessionId,
                          .counter = counter,
                          .body = std::move(body)},
                         RcKeys(grant.secret));
    }

    void deliverToLou(const QByteArray& bytes) {
        // Emitting on Lou's own channel skips Kim's counter and the queued delivery, which is why
        // tests may read the log without advancing the clock.
        emit louChannel.received({kim, QString::fromLatin1(kRcTopic), bytes});
    }

    /// Lou shares one window in place of the screen.
    void shareWindow() {
        louCtl.onCall({&louChannel,
                       callRoomId,
                       ScreenSource{"window:7", true},
                       {{.identity = lou, .isLocal = true}, {.identity = kim}}});
    }

    // Presses in the order given and releases in reverse, as fingers leave a chord, then lets the
    // queued packets arrive.
    void press(std::initializer_list<quint32> usages) {
        for (const quint32 usage : usages) kimCtl.sendInput({RcKey{.code = usage, .down = true}});
        for (auto usage = std::rbegin(usages); usage != std::rend(usages); ++usage)
            kimCtl.sendInput({RcKey{.code = *usage, .down = false}});
        clock.advance(0ms);
    }
};

Json moveTo(double x, double y) {
    return Json::object({{"i", RcInput{RcPointerMove{x, y}}.toJson()}});
}

TEST_F(Pair, aGrantedControllerDrivesTheSharerAndStoppingReleasesWhatIsHeld) {
    grant();
    EXPECT_EQ(kimCtl.state()->grant->surface, QSizeF(1920, 1080));

    kimCtl.sendInput({RcPointerMove{1, 1}});
    kimCtl.sendInput({RcPointerButton{RcButton::left, true, 1, 1}});
    kimCtl.sendInput({RcKey{.code = 0x04, .down = true, .text = "é"}});
    // Sending only queues the packets. Without this turn of the loop the log would still be empty.
    clock.advance(0ms);
    EXPECT_EQ(injected.log, (std::vector<QString>{"move 1 1", "button 0 down", "key 30 down é"}));

    // A resized surface reaches the controller within a second.
    injected.size = {1280, 720};
    clock.advance(1s);
    EXPECT_EQ(kimCtl.state()->grant->surface, QSizeF(1280, 720));

    kimCtl.stop();
    clock.advance(0ms);
    EXPECT_EQ(kimCtl.state()->endReason, RcEndReason::stopped);
    EXPECT_EQ(louCtl.state()->endReason, RcEndReason::released);
    // On release the keys go up before the buttons, although the button was pressed first here.
    EXPECT_EQ(injected.log, (std::vector<QString>{"move 1 1", "button 0 down", "key 30 down é", "key 30 up",
                                                  "button 0 up"}));
}

TEST_F(Pair, whatThePeerHoldsIsLetGoWhenTheFocusLeavesTheSharedSurfaceAndNothingIsPressedUntilItIsBack) {
    shareWindow();
    grant();
    kimCtl.sendInput({RcKey{.code = 0x04, .down = true}});
    kimCtl.sendInput({RcPointerButton{RcButton::left, true, 0.5, 0.5}});
    clock.advance(0ms);
    injected.focused = false;
    // The loss of focus is noticed by a poll, with no input from the peer needed to trigger it.
    clock.advance(100ms);
    EXPECT_EQ(injected.log,
              (std::vector<QString>{"key 30 down", "button 0 down", "key 30 up", "button 0 up"}));

    // The peer's repeat and its releases of what was let go, and a new key, do nothing while away.
    kimCtl.sendInput({RcKey{.code = 0x04, .down = true}});
    kimCtl.sendInput({RcKey{.code = 0x04, .down = false}});
    kimCtl.sendInput({RcPointerButton{RcButton::left, false, 0.5, 0.5}});
    kimCtl.sendInput({RcKey{.code = 0x05, .down = true}});
    kimCtl.sendInput({RcKey{.code = 0, .down = true, .text = "x"}});
    clock.advance(200ms);
    // Still the two presses and the two forced releases. The late releases add nothing because the
    // sharer no longer counts these as held.
    EXPECT_EQ(injected.log.size(), 4u);

    // Back in front, a key goes out at once, without waiting for the next poll.
    injected.focused = true;
    // The press of the same key while away was dropped and not remembered as held, so this one
    // goes out as a new press.
    kimCtl.sendInput({RcKey{.code = 0x05, .down = true}});
    clock.advance(0ms);
    EXPECT_EQ(injected.log.back(), "key 48 down");
    kimCtl.stop();
    clock.advance(0ms);
    EXPECT_EQ(injected.log.back(), "key 48 up");
    // Four from before, then one press and one release.
    EXPECT_EQ(injected.log.size(), 6u);
}

TEST_F(Pair, chordsThatReachBeyondASharedWindowAreWithheldAndOnAScreenGoOut) {
    shareWindow();
    grant();
    // Nothing at all goes out for this key, not even a release.
    press({0xE3});              // left GUI: the start menu
    press({0xE2, 0x2B});        // Alt+Tab
    press({0xE0, 0xE2, 0x3A});  // Ctrl+Alt+F1
    press({0xE0, 0x29});        // Ctrl+Esc
    // The modifiers pass and just the key that completes the chord is withheld, press and release
    // alike: 2 entries for Alt, 4 for Ctrl with Alt and 2 for Ctrl.
    EXPECT_EQ(injected.log, (std::vector<QString>{"key 56 down", "key 56 up", "key 29 down", "key 56 down",
                                                  "key 56 up", "key 29 up", "key 29 down", "key 29 up"}));
    injected.log.clear();
    press({0xE2, 0x3D});  // Alt+F4 closes the shared window itself.
    EXPECT_EQ(injected.log, (std::vector<QString>{"key 56 down", "key 62 down", "key 62 up", "key 56 up"}));
    kimCtl.stop();
    clock.advance(0ms);

    injected.log.clear();
    // Sharing a screen lifts the restriction, so the same kind of chord now arrives whole.
    louCtl.onCall({&louChannel,
                   callRoomId,
                   ScreenSource{"screen:0", false},
                   {{.identity = lou, .isLocal = true}, {.identity = kim}}});
    grant();
    press({0xE3, 0x2B});
    EXPECT_EQ(injected.log, (std::vector<QString>{"key 125 down", "key 15 down", "key 15 up", "key 125 up"}));
}

TEST_F(Pair, theSharerTakesControlBackByThePanicKeyAndWhenItsSurfaceIsGone) {
    grant();
    QObject target;
    QKeyEvent panic(QEvent::KeyPress, Qt::Key_Escape, Qt::ControlModifier | Qt::AltModifier);
    // The key is caught by a filter on the application object, so this part can run only where
    // such an object exists.
    if (QCoreApplication::instance()) {
        QCoreApplication::sendEvent(&target, &panic);
        clock.advance(0ms);
        // The newest filter, Lou's, consumes the key, so Kim in this process learns of it by the revoke.
        EXPECT_EQ(louCtl.state()->endReason, RcEndReason::stopped);
        EXPECT_EQ(kimCtl.state()->endReason, RcEndReason::revoked);
        // Taking control back ends just that session. The same peer may ask again at once, unlike
        // after a deny.
        grant();
    }
    // The second way to the same end: the injector itself reports the key, without any Qt event,
    // and a poll picks it up within 100 ms.
    injected.panic = true;
    clock.advance(100ms);
    EXPECT_EQ(louCtl.state()->endReason, RcEndReason::stopped);
    EXPECT_EQ(kimCtl.state()->endReason, RcEndReason::revoked);

    injected.panic = false;
    grant();
    injected.gone = true;
    // The poll that asks for the surface size meets the error. Lou is told that the share ended,
    // while Kim sees a revoke as after the panic key.
    clock.advance(1s);
    EXPECT_EQ(louCtl.state()->endReason, RcEndReason::shareEnded);
    EXPECT_EQ(kimCtl.state()->endReason, RcEndReason::revoked);
}

// Here every call of the injector fails once the surface is gone, a release too.
TEST_F(Pair, everyReleaseIsTriedWhenTheSharedSurfaceIsGoneWhateverFailsBeforeIt) {
    grant();
    kimCtl.sendInput({RcKey{.code = 0x04, .down = true}});
    kimCtl.sendInput({RcKey{.code = 0xE1, .down = true}});
    kimCtl.sendInput({RcPointerButton{RcButton::right, true, 0.5, 0.5}});
    clock.advance(0ms);
    injected.gone = true;
    clock.advance(1s);
    EXPECT_EQ(louCtl.state()->endReason, RcEndReason::shareEnded);
    // The three presses guarantee at least three attempts, so stepping back by three stays in
    // range. The attempts are read because a release that throws never reaches log. If the first
    // error ended the loop, the other two releases would be missing.
    const std::vector<QString> releases(injected.attempts.end() - 3, injected.attempts.end());
    EXPECT_EQ(releases, (std::vector<QString>{"key 30 up", "key 42 up", "button 1 up"}));
}

TEST_F(Pair, theKeysHeldAreAsFewAsTheKeyboardHasAndControlCharactersAreNotTyped) {
    grant();
    // A hostile controller presses key after key that it never lets go, under ever new usages.
    for (quint32 usage = 0; usage < 2000; ++usage) {
        // Even usages get 0x70000 added and odd ones go plain, so both ways of writing a usage are
        // tried.
        kimCtl.sendInput({RcKey{.code = usage % 2 ? usage : 0x70000 + usage, .down = true}});
        // One press in 5 ms is 200 a second, below the 300 that the limiter lets through, so no
        // press is lost to it.
        clock.advance(5ms);
    }
    injected.log.clear();
    kimCtl.sendInput({RcKey{.code = 0, .down = true, .text = "\r"}});
    kimCtl.sendInput({RcKey{.code = 0, .down = true, .text = "a\x1b"}});
    kimCtl.sendInput({RcKey{.code = 0, .down = true, .text = "ü"}});
    clock.advance(5ms);
    // A control character costs the whole text, also the harmless letter beside it, but the press
    // itself still goes out.
    EXPECT_EQ(injected.log, (std::vector<QString>{"key 0 down", "key 0 down", "key 0 down ü"}));

    injected.log.clear();
    kimCtl.stop();
    clock.advance(0ms);
    // The keyboard part of the key map: usages 4 to 101 and the eight modifiers.
    EXPECT_LE(injected.log.size(), 98u + 8u);
    // Usages 4 to 101 are 98 keys, which with the modifiers gives the ceiling of 106. This lower
    // bound shows that the held keys were really released and that the log is not simply empty.
    EXPECT_GE(injected.log.size(), 90u);
    EXPECT_TRUE(std::ranges::all_of(injected.log, [](const QString& each) { return each.endsWith(" up"); }));
}

TEST_F(Pair, framesThatAreReplayedForgedMisSizedOrTooManyDoNothing) {
    grant();
    deliverToLou(frameToLou(1, moveTo(0.5, 0.5)));
    const QByteArray replayed = frameToLou(2, moveTo(0.25, 0.25));
    deliverToLou(replayed);
    // The second delivery has a valid tag and differs in nothing, so the counter alone refuses it.
    deliverToLou(replayed);
    QByteArray altered = frameToLou(3, moveTo(0.75, 0.75));
    // A single changed bit makes the tag wrong, although counter 3 would have been next.
    altered[40] = char(altered[40] ^ 1);
    deliverToLou(altered);
    // Begins with the two bytes of a real frame but holds 60 bytes, fewer than the smallest frame
    // has.
    deliverToLou(QByteArray(60, 'x').replace(0, 2, replayed.left(2)));
    // The text of 8200, 10 bytes of JSON around it and 61 of header and tag make 8271, above the
    // limit of 8192.
    QByteArray huge = frameToLou(4, Json::object({{"pad", QString(8200, 'p')}}));
    ASSERT_GT(huge.size(), 8192);
    deliverToLou(huge);
    EXPECT_EQ(injected.log, (std::vector<QString>{"move 0.5 0.5", "move 0.25 0.25"}));

    // 300 more within one millisecond pass; the 301st does not, and once tokens have refilled one does.
    injected.log.clear();
    // A second fills the bucket to its 300 tokens again, whatever the frames above have used.
    clock.advance(1s);
    // Counters 10 to 310 are 301 frames, and the fake clock stands still meanwhile, so no token is
    // added in between.
    for (quint64 counter = 10; counter < 311; ++counter) deliverToLou(frameToLou(counter, moveTo(0, 0)));
    EXPECT_EQ(injected.log.size(), 300u);
    clock.advance(10ms);
    deliverToLou(frameToLou(400, moveTo(1, 0)));
    EXPECT_EQ(injected.log.back(), "move 1 0");
    // Refused frames are dropped without ending the session, so junk on the channel cannot cut off
    // the real controller.
    EXPECT_EQ(louCtl.state()->phase, RcPhase::controlled);
}

TEST_F(Pair, anUnansweredRequestEndsAt60SecondsAtTheSharerAnd75AtTheController) {
    kimCtl.request(lou);
    clock.advance(0ms);
    kimChannel.cut = true;  // The sharer's deny never arrives.
    louChannel.cut = true;
    clock.advance(59s);
    EXPECT_EQ(louCtl.state()->phase, RcPhase::pending);
    clock.advance(1s);
    EXPECT_EQ(louCtl.state()->endReason, RcEndReason::timeout);
    // The channel notes a packet before it looks whether the line is cut, so the deny can be
    // checked although it never arrives.
    EXPECT_EQ(louChannel.signalsSent().back(),
              (RcSignal{RcSignalType::deny, *kimCtl.state()->requestId, RcDenyReason::timeout}));
    // 59 + 1 + 14 = 74 s since the request, one second short of the controller's own limit. The
    // gap of 15 s normally leaves the sharer's answer time to arrive first.
    clock.advance(14s);
    EXPECT_EQ(kimCtl.state()->phase, RcPhase::requesting);
    clock.advance(1s);
    EXPECT_EQ(kimCtl.state()->endReason, RcEndReason::timeout);
    EXPECT_EQ(kimChannel.signalsSent().back().type, RcSignalType::cancel);
}

TEST_F(Pair, aSecondRequesterIsBusyAndARefusedPeerIsDeclinedForAMinute) {
    LoopChannel maxChannel{max};
    maxChannel.other = &louChannel;
    grant();
    // Max has a channel and no controller, so the request is sent by hand. Lou's answer goes
    // nowhere, as Lou's channel leads to Kim, and is read from what was sent.
    maxChannel.send(lou, RcSignal{RcSignalType::request, "m1"}.encode());
    clock.advance(0ms);
    EXPECT_EQ(louChannel.signalsSent().back(), (RcSignal{RcSignalType::deny, "m1", RcDenyReason::busy}));
    EXPECT_EQ(louCtl.state()->phase, RcPhase::controlled);
    kimCtl.stop();
    clock.advance(0ms);

    kimCtl.request(lou);
    clock.advance(0ms);
    louCtl.deny();
    clock.advance(0ms);
    EXPECT_EQ(kimCtl.state()->endReason, RcEndReason::denied);
    // Asking again right after a deny is answered for Lou without a prompt, so Lou is not pressed
    // to decide again.
    kimCtl.request(lou);
    clock.advance(0ms);
    EXPECT_EQ(louCtl.state()->phase, RcPhase::idle) << "no prompt again within a minute";
    EXPECT_EQ(kimCtl.state()->endReason, RcEndReason::denied);
    // Once the minute has passed, the same request prompts again.
    clock.advance(60s);
    kimCtl.request(lou);
    clock.advance(0ms);
    EXPECT_EQ(louCtl.state()->phase, RcPhase::pending);
}

TEST_F(Pair, anUnverifiedDeviceIsGrantedOnlyOnceTheUserConfirms) {
    louAccount.devices[kim].verified = false;
    kimCtl.request(lou);
    clock.advance(0ms);
    EXPECT_EQ(louCtl.peerVerified(), false);
    // Without confirmation nothing begins: the prompt stays open and opening stays false, so Lou
    // can still confirm or refuse.
    EXPECT_FALSE(louCtl.allow());
    EXPECT_FALSE(louCtl.state()->opening);
    EXPECT_TRUE(louCtl.allow(true));
    clock.advance(0ms);
    EXPECT_EQ(kimCtl.state()->phase, RcPhase::controlling);
}

TEST_F(Pair, aFailedGrantIsToldInPlainWordsAndAPreparationThatHangsEndsAt30Seconds) {
    louAccount.failGrant = true;
    kimCtl.request(lou);
    clock.advance(0ms);
    ASSERT_TRUE(louCtl.allow());
    clock.advance(0ms);
    // The error thrown while sending ends Lou's session, and Kim hears of it by signal instead of
    // waiting for the timeout.
    EXPECT_EQ(louCtl.state()->endReason, RcEndReason::failed);
    EXPECT_EQ(kimCtl.state()->endReason, RcEndReason::failed);

    // Lou's keys of Kim's device are fetched and the fetch never ends.
    louAccount.failGrant = false;
    louAccount.devices.clear();
    louAccount.refreshHangs = true;
    kimCtl.request(lou);
    clock.advance(0ms);
    // Empty means not known yet, which differs from false, a device known to be unverified.
    EXPECT_EQ(louCtl.peerVerified(), std::nullopt);
    ASSERT_TRUE(louCtl.allow(true));
    // The preparation has its own limit of 30 s in the controller. It must hold even though the
    // awaited fetch never returns.
    clock.advance(29s);
    EXPECT_EQ(louCtl.state()->phase, RcPhase::pending);
    clock.advance(1s);
    EXPECT_EQ(louCtl.state()->endReason, RcEndReason::failed);
    EXPECT_EQ(kimCtl.state()->endReason, RcEndReason::failed);
}

TEST_F(Pair, aGrantThatFailsWhileTheSharedSurfaceIsResizedEndsTheSession) {
    louAccount.grantHangs = true;
    kimCtl.request(lou);
    clock.advance(0ms);
    ASSERT_TRUE(louCtl.allow());
    clock.advance(0ms);
    // Lou counts as controlled before the sending has ended, so a failure can still arrive during
    // a running session.
    ASSERT_EQ(louCtl.state()->phase, RcPhase::controlled);
    ASSERT_EQ(louAccount.sending.size(), 1u);
    injected.size = {1280, 720};
    clock.advance(1s);
    // The grant in the state is no longer equal to the one being sent. A failure matched by
    // comparing whole grants would miss its own session and leave it open.
    ASSERT_EQ(louCtl.state()->grant->surface, QSizeF(1280, 720));

    louAccount.sending.front().fail(Error("The server refused the message"));
    clock.advance(0ms);
    EXPECT_EQ(louCtl.state()->endReason, RcEndReason::failed);
    EXPECT_EQ(kimCtl.state()->endReason, RcEndReason::failed);
}

TEST_F(Pair, aConsentGoesOnlyToWhomItWasGivenAlsoWhenAnotherTakesUpItsRequest) {
    louAccount.devices.clear();
    louAccount.refreshHangs = true;
    kimCtl.request(lou);
    clock.advance(0ms);
    ASSERT_TRUE(louCtl.allow(true));
    clock.advance(0ms);
    ASSERT_EQ(louAccount.hangs.size(), 2u) << "for the prompt and for the grant";
    // While Lou looks up Kim's device, Kim cancels and Max asks under Kim's request id.
    const QString request = *louCtl.state()->requestId;
    // The cancel ends the prompt, but the two lookups keep hanging and will resume into a state
    // that has moved on.
    kimCtl.stop();
    clock.advance(0ms);
    LoopChannel maxChannel{max};
    maxChannel.other = &louChannel;
    louCtl.onCall({&louChannel,
                   callRoomId,
                   call::ScreenSource{"screen:0", false},
                   {{.identity = lou, .isLocal = true}, {.identity = kim}, {.identity = max}}});
    // The request id is the same on purpose, so the id alone cannot tell the old consent from the
    // new prompt. The peer has to match too.
    maxChannel.send(lou, RcSignal{RcSignalType::request, request}.encode());
    clock.advance(0ms);
    ASSERT_EQ(louCtl.state()->phase, RcPhase::pending);
    ASSERT_EQ(louCtl.state()->peer, max);

    louAccount.devices[kim] = {.curve25519 = "kim-curve", .verified = true};
    // Everything the old consent waited for now succeeds, Kim's verified device included, so only
    // the check of the state can stop the grant.
    for (Completer<>& hang : louAccount.hangs) hang.complete();
    clock.advance(0ms);
    EXPECT_EQ(louCtl.state()->phase, RcPhase::pending) << "Max waits for an answer of its own";
    EXPECT_FALSE(louCtl.state()->opening);
    // The lookups have ended without a device for Max, and that reads as false. Kim's result
    // applied to this prompt would have made it true.
    EXPECT_EQ(louCtl.peerVerified(), false) << "Kim's device says nothing of Max's";
    EXPECT_TRUE(injected.log.empty());
}

TEST_F(Pair, aGrantFromAnotherDeviceKeyIsIgnored) {
    // Kim now expects another key for Lou's device than the one the grant arrives under. Matching
    // user and device names are not enough.
    kimAccount.devices[lou].curve25519 = "someone-else";
    kimCtl.request(lou);
    clock.advance(0ms);
    louCtl.allow();
    clock.advance(0ms);
    EXPECT_EQ(louCtl.state()->phase, RcPhase::controlled);
    EXPECT_EQ(kimCtl.state()->phase, RcPhase::requesting);
    // The opening signal came over the call and was believed, while the grant was dropped, so Kim
    // goes on waiting.
    EXPECT_TRUE(kimCtl.state()->opening);
}

// The grant comes by Olm and the sharer's "opening" over the call: either may come first.
TEST_F(Pair, aGrantThatWaitsForTheSharersKeysOpensTheSessionAlsoWhenTheSharerSaidMeanwhileThatItPrepares) {
    kimAccount.devices.clear();
    kimAccount.refreshHangs = true;
    kimCtl.request(lou);
    clock.advance(0ms);
    ASSERT_TRUE(louCtl.allow());
    clock.advance(0ms);
    // The grant has arrived and waits for this one lookup, since without Lou's key its sender
    // cannot be checked.
    ASSERT_EQ(kimAccount.hangs.size(), 1u);
    EXPECT_TRUE(kimCtl.state()->opening);
    kimAccount.devices[lou] = {.curve25519 = "lou-curve", .verified = true};
    kimAccount.hangs.front().complete();
    clock.advance(0ms);
    // The opening signal changed Kim's state while the grant waited, so the grant must be matched
    // by peer and request id. Comparing with the record from before the wait would drop it.
    EXPECT_EQ(kimCtl.state()->phase, RcPhase::controlling);
}

// Kim's membership outlives Kim's place in the media, for as long as the server keeps it.
TEST_F(Pair, aControllerWhoDropsOutOfTheMediaButStaysAMemberReleasesTheSharer) {
    grant();
    const QList<CallParticipantView> participants{
        {.identity = lou, .isLocal = true, .inMedia = true, .screen = true},
        {.identity = kim, .inMedia = false}};
    // The conversion leaves out members who are not in the media, so Kim is gone from the list
    // although still a member of the call.
    const QList<MediaParticipant> inMedia = rcParticipantsOf(participants);
    ASSERT_EQ(inMedia.size(), 1);
    EXPECT_EQ(inMedia.front().identity, lou);
    EXPECT_TRUE(inMedia.front().screen);

    louCtl.onCall({&louChannel, callRoomId, ScreenSource{"screen:0", false}, inMedia});
    // Lou's session ends within onCall itself, without a turn of the clock, and with the same
    // reason as when the controller stops.
    EXPECT_EQ(louCtl.state()->endReason, RcEndReason::released);
}

}  // namespace
}  // namespace ostrel::test
