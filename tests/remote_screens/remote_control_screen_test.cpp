/*
 * Drives the application's window through both roles of remote control, as the sharer and as the
 * controller, against Kim, whose controller runs in the same process. What Kim sends goes through
 * `ToApp` into the application's fake media, and the application's answers come back through
 * `onData`; both ways are queued, so that neither side is called again in the middle of its own
 * work. Both share one fake clock, which the tests advance to pass the waits. Input ends up as
 * text in `injected` for the application's screen and in `kimInjected` for Kim's. `startCall` has
 * to come first, since it joins the two ends.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "calls/fake_call.h"
#include "core/l10n/locale_controller.h"
#include "core/lock/app_lock.h"
#include "core/lock/lock_state.h"
#include "core/notifications/notice_strings.h"
#include "core/overlays/overlays.h"
#include "core/theme/theme_controller.h"
#include "features/call/controller/call_controller.h"
#include "features/call/controller/call_focus.h"
#include "features/call/remote_control/remote_capture_layer.h"
#include "features/call/remote_control/remote_control_prompt.h"
#include "features/call/remote_control/remote_control_providers.h"
#include "features/call/remote_control/remote_control_strings.h"
#include "features/call/ui/call_strings.h"
#include "platform/main_window.h"
#include "remote/rc_loop.h"
#include "support/await.h"
#include "support/fake_clock.h"
#include "support/fake_notifications.h"
#include "window/signed_in_app.h"

namespace ostrel::test {
namespace {

using namespace call;

// A user id and a device id joined by a colon. The accounts' device lists, the channel and the
// participants all use these strings as keys, so they have to stay equal to what `participant`
// builds.
const QString me = "@me:localhost:ME";
const QString kimId = "@kim:localhost:KIM";

// The name gives the whole identity: "Kim" becomes `@kim:localhost:KIM`, with the name in small
// letters as the user and in capitals as the device, which equals `kimId`.
CallParticipantView participant(const QString& name, bool local = false, bool screen = false) {
    return {.identity = "@" + name.toLower() + ":localhost:" + name.toUpper(),
            .userId = matrix::UserId("@" + name.toLower() + ":localhost"),
            .displayName = name,
            .isLocal = local,
            .inMedia = true,
            .muted = false,
            .screen = screen};
}

/// Writes down what it is asked to inject: "move 0.5 0.5", "down left 1 1", "key 30 up", "wheel 0 2".
struct RecordingInjector final : platform::InputInjector {
    explicit RecordingInjector(QStringList& log) : log(log) {}

    // The same size as the picture in `showKimsScreen`. Positions are written down as the
    // fractions that arrive, so no pixel of this surface shows up in the log.
    QSizeF surfaceSize() override { return {1920, 1080}; }
    void movePointer(double x, double y) override { log << QString("move %1 %2").arg(x).arg(y); }
    void pressButton(platform::PointerButton button, bool down, double x, double y) override {
        // Indexed by the value of the enum: the order here has to follow that of PointerButton,
        // and a button added there needs a name here.
        static const QString names[] = {"left", "right", "middle"};
        log << QString("%1 %2 %3 %4")
                   .arg(QString::fromLatin1(down ? "down" : "up"), names[static_cast<int>(button)])
                   .arg(x)
                   .arg(y);
    }
    void wheel(double dx, double dy) override { log << QString("wheel %1 %2").arg(dx).arg(dy); }
    // A key without a physical code is written as "-", with its text after it: "key - down é".
    // Without text nothing follows the direction, not even a space, so "key 30 up" compares as it
    // stands. The three parts are put in at one go, so a typed "%1" is not taken for a
    // placeholder.
    void key(std::optional<platform::PhysicalKey> key, bool down,
             const std::optional<QString>& text) override {
        log << QString("key %1 %2%3")
                   .arg(key ? QString::number(key->linuxCode) : QString("-"),
                        QString::fromLatin1(down ? "down" : "up"), text ? " " + *text : QString());
    }
    // Fixed answers: these tests cover neither a focus that lies elsewhere nor the panic key on
    // the sharer's own keyboard.
    bool focusOnSurface() override { return true; }
    bool panicPressed() override { return false; }

    // Belongs to the fixture and not to the injector, so what a session injected, the release of
    // held keys at its end included, can still be read when the injector is gone. The injectors of
    // later sessions add to the same list.
    QStringList& log;
};

/// Kim's side of the data channel: what Kim sends arrives at the application's media, in a later turn.
class ToApp final : public RcChannel {
public:
    void send(const QString& peer, const QByteArray& bytes) override {
        // Kim knows one peer, the application. Before `startCall` has set `media`, and after the
        // fake media is destroyed, messages are dropped without a word.
        if (peer != me || !media) return;
        QMetaObject::invokeMethod(
            this,
            [media = QPointer<FakeCallMedia>(media), bytes] {
                // Asked again, because the call may have ended between the sending and this later
                // turn; the QPointer is null then. The bytes were copied into the lambda, since
                // the sender's array need not live that long.
                if (media) media->receive({kimId, QString::fromLatin1(kRcTopic), bytes});
            },
            Qt::QueuedConnection);
    }

    QPointer<FakeCallMedia> media;
};

/// The application in a call with Kim, whose remote control runs in this test on a channel and an account
/// linked to the application's.
class RemoteScreens : public testing::Test {
protected:
    RemoteScreens()
        : app({.prepare = [this](ProviderScope& scope) {
              scope.override(clockProvider, clock);
              scope.override(callBackendProvider, backend);
              // The focus is set beforehand as already loaded, so the call button does not depend
              // on a lookup.
              auto focus = std::make_shared<CallFocusWatch>(*backend, *clock);
              focus->set({.loading = false, .focus = LivekitFocus{"https://sfu.example.org"}});
              scope.override(callFocusProvider, focus);
              scope.override(rcAccountProvider, meAccount);
              // Every injector the application asks for is a new recorder on the one list
              // `injected`, whatever the arguments.
              scope.override(injectorFactoryProvider,
                             std::make_shared<RcInjectors>(RcInjectors{[this](const QString&, bool) {
                                 return std::make_unique<RecordingInjector>(injected);
                             }}));
          }}) {
        // Each account refers to the other one, and both belong to the fixture. The keys in the
        // device entries repeat those the accounts were made with: "kim-curve" under `kimId`,
        // "me-curve" under `me`. Both devices start as verified; the tests of the warning change
        // Kim's entry in `meAccount`, which is what the application reads.
        meAccount->other = &kimAccount;
        kimAccount.other = meAccount.get();
        meAccount->devices[kimId] = {.curve25519 = "kim-curve", .verified = true};
        kimAccount.devices[me] = {.curve25519 = "me-curve", .verified = true};
    }

    FakeCallSession& session() {
        // The click on the call button returns before the backend has made its session, so this
        // waits for it. The last session is the current one.
        EXPECT_TRUE(eventually([&] { return !backend->sessions.isEmpty(); }));
        return *backend->sessions.back();
    }
    CallController& calls() { return app.get(callControllerProvider); }
    RemoteControlController& control() { return app.get(remoteControlProvider); }

    /// A call in a room of its own, in which Kim shares a screen or the application does.
    void startCall(bool kimShares) {
        const QString room = app.user.createRoom(Json::object({{"name", "Kitchen"}}));
        app.start();
        app->open();
        app.openRoom(room);
        app->click(CallStrings().voiceCall());
        FakeCallSession& call = session();
        // From here on Kim's messages reach the application.
        kimChannel.media = &call.fakeMedia;
        // The application's way to Kim. Data for others or on another topic is left out, and the
        // rest is handed over in a later turn, as in `ToApp`, with a copy of the bytes.
        call.fakeMedia.onData = [this](const QByteArray& bytes, const QStringList& to, const QString& topic) {
            if (!to.contains(kimId) || topic != QLatin1String(kRcTopic)) return;
            QMetaObject::invokeMethod(
                &kimChannel,
                [this, bytes] { emit kimChannel.received({me, QString::fromLatin1(kRcTopic), bytes}); },
                Qt::QueuedConnection);
        };
        // The sharer is marked in the list of participants. When it is the application, its own
        // call controller has to start the share as well, which the next line does.
        call.show({participant("Me", true, !kimShares), participant("Kim", false, kimShares)});
        if (!kimShares) await(calls().setScreenShare(true, ScreenSource{"screen:0", false}));
        // Kim's controller sees the same room from the other end: there Kim is the local
        // participant. With `kimShares` false it gets no source and finds the screen at `me`, whom
        // it can then ask for control.
        kimCtl.onCall({&kimChannel,
                       matrix::RoomId(room),
                       kimShares ? std::optional(ScreenSource{"screen:0", false}) : std::nullopt,
                       {{.identity = kimId, .isLocal = true, .screen = kimShares},
                        {.identity = me, .screen = !kimShares}}});
    }

    /// The application's screen-share tile of Kim, with a picture in it.
    void showKimsScreen() {
        // The tile has to be there before the frame, and the last wait lets the picture be drawn
        // before a test looks for positions on it.
        app->waitFor(CallStrings().screenOf("Kim"));
        QImage picture(1920, 1080, QImage::Format_RGB32);
        picture.fill(QColor(0x2e, 0x5e, 0x8e));
        session().fakeMedia.showFrame(kimId, VideoKind::screen, picture);
        app->waitForFrame();
    }

    /// Sends a key as X reports it, with the native scan code of the physical key.
    void sendKey(QEvent::Type type, Qt::Key key, quint32 scanCode, const QString& text, bool repeat = false) {
        // X counts its key codes from 8 above the Linux ones, so the A key, Linux code 30, comes
        // as 38. The event is built by hand because QTest's key functions take no scan code, and
        // the physical key is told from it.
        QKeyEvent event(type, key, Qt::NoModifier, scanCode, 0, 0, text, repeat);
        QCoreApplication::sendEvent(&app->window(), &event);
    }

    /// The layer over Kim's picture while the application controls it.
    RemoteCaptureLayer& captureLayer() {
        // Walks the whole item tree again at each try, since the layer appears at some time after
        // control was granted. The reference is good for the current session; a test that controls
        // again asks again.
        RemoteCaptureLayer* found = nullptr;
        const std::function<void(QQuickItem*)> look = [&](QQuickItem* item) {
            if (auto* layer = qobject_cast<RemoteCaptureLayer*>(item)) found = layer;
            for (QQuickItem* child : item->childItems()) look(child);
        };
        EXPECT_TRUE(eventually([&] {
            look(app->window().contentItem());
            return found != nullptr;
        }));
        // A reference cannot stand for "nothing", and EXPECT_TRUE above does not leave the
        // function.
        if (!found) throw std::runtime_error("No capture layer");
        return *found;
    }

    // Empties the list and returns what was in it, so that a later comparison sees only what came
    // after.
    QStringList takeInjected() {
        clock->advance(0ms);
        return std::exchange(injected, {});
    }

    // The order counts: members are made from top to bottom and destroyed from bottom to top.
    // Kim's controller refers to the clock, the account and `kimInjected` above it, and `app`
    // comes last because its overrides reach into everything before it.
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(QDateTime::currentDateTime());
    std::shared_ptr<FakeCallBackend> backend = std::make_shared<FakeCallBackend>();
    std::shared_ptr<LoopAccount> meAccount = std::make_shared<LoopAccount>(me, "me-curve");
    LoopAccount kimAccount{kimId, "kim-curve"};
    ToApp kimChannel;
    QStringList injected;
    QStringList kimInjected;
    RemoteControlController kimCtl{
        *clock, kimAccount,
        [this](const QString&, bool) { return std::make_unique<RecordingInjector>(kimInjected); },
        [] { return true; }};
    SignedInApp app;
};

TEST_F(RemoteScreens, TheSharerAllowsAfterASecondAndIsControlledUnderARedBarUntilStop) {
    const RemoteControlStrings texts;
    startCall(false);
    kimCtl.request(me);
    app->waitFor(texts.promptTitle("Kim"));
    EXPECT_TRUE(app->shows(texts.deviceLine("@kim:localhost", "KIM")));
    EXPECT_FALSE(app->shows(texts.notVerified()));
    // Neither focused nor ready at once, so that a key or a click meant elsewhere does not allow it.
    QQuickItem& allow = app->waitFor(texts.allow());
    EXPECT_FALSE(allow.isEnabled());
    EXPECT_FALSE(allow.hasActiveFocus());
    // These keys would press a focused or default button. The prompt has to survive them, which
    // the later click on the same button shows.
    app->press(Qt::Key_Return);
    app->press(Qt::Key_Space);
    // The two steps pin the limit: at 999 ms the button is still off, and one more millisecond
    // makes the full second.
    clock->advance(999ms);
    EXPECT_FALSE(allow.isEnabled());
    clock->advance(1ms);
    app->click(texts.allow());

    app->waitFor(texts.controlsYou("Kim"));
    EXPECT_EQ(app.get(mainWindowProvider).title(), texts.windowTitle("Kim"));
    EXPECT_EQ(kimCtl.state()->phase, RcPhase::controlling);
    const DesktopNotification notice = app.profile().notifications->shown.first();
    EXPECT_EQ(notice.title, NoticeStrings().remoteControlTitle("Kim"));
    kimCtl.sendInput({RcPointerMove{1, 1}});
    // Usage 0x08 of the HID keyboard page is the E key, whose Linux code is 18, hence "key 18
    // down". Its release is never sent, so that the end of the session has a held key to let go.
    kimCtl.sendInput({RcKey{.code = 0x70008, .down = true}});
    EXPECT_TRUE(eventually([&] { return injected.size() == 2; }));
    EXPECT_EQ(injected, QStringList({"move 1 1", "key 18 down"}));

    // Cleared before the stop, so that the one entry compared below can only come from the stop
    // itself.
    injected.clear();
    app->click(texts.stop());
    app->waitUntilGone(texts.controlsYou("Kim"));
    app->waitFor(texts.ended());
    // Held keys are let go, the title is the old one, the notice is gone and Kim is told.
    EXPECT_EQ(injected, QStringList({"key 18 up"}));
    EXPECT_EQ(app.get(mainWindowProvider).title(), "Ostrel");
    EXPECT_TRUE(app.profile().notifications->shown.isEmpty());
    // Kim hears of it by a queued message and therefore later than the bar goes away. For Kim the
    // reason is `revoked`, since the other side ended it.
    EXPECT_TRUE(eventually([&] { return kimCtl.state()->phase == RcPhase::idle; }));
    EXPECT_EQ(kimCtl.state()->endReason, RcEndReason::revoked);
}

TEST_F(RemoteScreens, ADeviceWhoseKeysAreStillFetchedIsNotWarnedOfButAllowedOnlyAtTheSecondConfirmation) {
    const RemoteControlStrings texts;
    // With no entry for Kim and a refresh that does not finish, the device is neither verified nor
    // known to be unverified. The first question gives no warning then, but one click is not
    // enough either.
    meAccount->devices.clear();
    meAccount->refreshHangs = true;
    startCall(false);
    kimCtl.request(me);
    app->waitFor(texts.promptTitle("Kim"));
    EXPECT_FALSE(app->shows(texts.notVerified()));
    clock->advance(RemoteControlPromptController::kArming);
    app->click(texts.allow());
    app->waitFor(texts.confirmUnverified("Kim"));
    // The first click has only led to the second question: the request still waits, and no session
    // is being opened.
    EXPECT_EQ(control().state()->phase, RcPhase::pending);
    EXPECT_FALSE(control().state()->opening);
}

TEST_F(RemoteScreens, AConsentWhoseSessionIsNeverReadySaysSoWhenItGivesUp) {
    const RemoteControlStrings texts;
    meAccount->devices.clear();
    meAccount->refreshHangs = true;
    startCall(false);
    kimCtl.request(me);
    app->waitFor(texts.promptTitle("Kim"));
    clock->advance(RemoteControlPromptController::kArming);
    app->click(texts.allow());
    app->waitFor(texts.confirmUnverified("Kim"));
    // The second question arms anew, so the clock has to pass the same time again.
    clock->advance(RemoteControlPromptController::kArming);
    app->click(texts.allow());
    // Asserted before the clock moves on: the limit belongs to the preparation that begins with
    // the consent, and a clock advanced too early would pass it by.
    ASSERT_TRUE(eventually([&] { return control().state()->opening; }));
    clock->advance(RemoteControlController::kPreparationLimit);
    app->waitFor(texts.couldNotStart());
    EXPECT_FALSE(app->shows(texts.allow()));
    // The consent was given, so this is a failure and not a refusal.
    EXPECT_EQ(control().state()->endReason, RcEndReason::failed);
}

TEST_F(RemoteScreens, AnUnverifiedDeviceIsWarnedOfAndAllowedOnlyAtTheSecondConfirmation) {
    const RemoteControlStrings texts;
    // Here the device is known and not verified, so the warning already stands in the first
    // question, unlike for keys that are still being fetched.
    meAccount->devices[kimId].verified = false;
    startCall(false);
    kimCtl.request(me);
    app->waitFor(texts.notVerified());
    clock->advance(RemoteControlPromptController::kArming);
    app->click(texts.allow());
    app->waitFor(texts.confirmUnverified("Kim"));
    EXPECT_EQ(control().state()->phase, RcPhase::pending);
    // The button is off again for the second question, so a double click on the first one cannot
    // answer both.
    EXPECT_FALSE(app->find(texts.allow())->isEnabled());
    clock->advance(RemoteControlPromptController::kArming);
    app->click(texts.allow());
    app->waitFor(texts.controlsYou("Kim"));
}

TEST_F(RemoteScreens, TheStopOfTheNoticeEndsTheSessionAndAWithdrawnRequestHasExpired) {
    const RemoteControlStrings texts;
    startCall(false);
    // A request brings a minimised window back.
    app->window().showMinimized();
    ASSERT_TRUE(eventually([&] { return app->window().windowStates().testFlag(Qt::WindowMinimized); }));
    kimCtl.request(me);
    EXPECT_TRUE(eventually([&] { return !app->window().windowStates().testFlag(Qt::WindowMinimized); }));
    app->waitFor(texts.promptTitle("Kim"));
    // Stopping while the request still waits withdraws it: the sharer reads that it has expired
    // and can no longer allow it.
    kimCtl.stop();
    app->waitFor(texts.requestExpired("Kim"));
    EXPECT_FALSE(app->shows(texts.allow()));

    kimCtl.request(me);
    app->waitFor(texts.promptTitle("Kim"));
    clock->advance(RemoteControlPromptController::kArming);
    app->click(texts.allow());
    app->waitFor(texts.controlsYou("Kim"));
    // Stands for a press on the notice's button: the backend reports the action by its id, and no
    // window is involved.
    emit app.get(notificationBackendProvider).responded({.actionId = "rc_stop"});
    app->waitUntilGone(texts.controlsYou("Kim"));
    EXPECT_EQ(control().state()->endReason, RcEndReason::stopped);

    // Locking Ostrel takes control back too.
    ASSERT_TRUE(eventually([&] { return kimCtl.state()->phase == RcPhase::idle; }));
    kimCtl.request(me);
    app->waitFor(texts.promptTitle("Kim"));
    clock->advance(RemoteControlPromptController::kArming);
    app->click(texts.allow());
    app->waitFor(texts.controlsYou("Kim"));
    // There is nothing to lock until a code is set, so the lock is enabled first.
    await(app.get(appLockProvider).enable("73915528"));
    app.get(lockStateProvider).lock();
    EXPECT_TRUE(eventually([&] { return control().state()->phase == RcPhase::idle; }));
    // One end seen from two sides: `stopped` for the sharer who ended it, `revoked` for Kim who
    // lost control.
    EXPECT_EQ(control().state()->endReason, RcEndReason::stopped);
    EXPECT_TRUE(eventually([&] { return kimCtl.state()->endReason == RcEndReason::revoked; }));
}

TEST_F(RemoteScreens, TheControllerRequestsWaitsAndSendsPointerAndKeysOverThePicture) {
    const RemoteControlStrings texts;
    startCall(true);
    showKimsScreen();
    app->click(texts.requestControl());
    app->waitFor(texts.waiting("Kim"));
    EXPECT_TRUE(eventually([&] { return kimCtl.state()->phase == RcPhase::pending; }));
    // Kim's side has a controller but no prompt, so the consent is given directly and needs no
    // second of waiting.
    ASSERT_TRUE(kimCtl.allow());
    app->waitFor(texts.inControl());
    takeInjected();

    const QQuickItem& layer = captureLayer();
    const QPointF centre = layer.mapToScene({layer.width() / 2, layer.height() / 2});
    // The pointer came to the layer from the request's button: the move to the centre comes at the next tick.
    QTest::mouseMove(&app->window(), centre.toPoint());
    clock->advance(RemoteCaptureLayer::kMoveInterval);
    // Only the start is compared, because the mouse moves in whole pixels: in a picture 1001 wide
    // the middle, 500.5, becomes 501 and gives 0.5005.
    EXPECT_TRUE(eventually([&] {
        return !kimInjected.isEmpty() && kimInjected.back().startsWith("move 0.5");
    })) << kimInjected.join(", ").toStdString();
    // One more tick before the list is cleared, so that no move still waiting slips in between the
    // press and the release.
    clock->advance(RemoteCaptureLayer::kMoveInterval);
    kimInjected.clear();
    QTest::mouseClick(&app->window(), Qt::LeftButton, {}, centre.toPoint());
    EXPECT_TRUE(eventually([&] { return kimInjected.size() >= 2; }));
    // Exactly two: the click carries its position in the press and the release and brings no move
    // of its own. ASSERT, because the entries are read by index below.
    ASSERT_EQ(kimInjected.size(), 2) << kimInjected.join(", ").toStdString();
    EXPECT_TRUE(kimInjected[0].startsWith("down left 0.5")) << kimInjected.join(", ").toStdString();
    EXPECT_TRUE(kimInjected[1].startsWith("up left 0.5"));
    kimInjected.clear();

    sendKey(QEvent::KeyPress, Qt::Key_A, 30 + 8, "a");
    // The repeat of a held key is passed on as one more "down", so the expected list has two of
    // them before the "up".
    sendKey(QEvent::KeyPress, Qt::Key_A, 30 + 8, "a", true);
    sendKey(QEvent::KeyRelease, Qt::Key_A, 30 + 8, "a");
    // A key that the maps lack goes as what it typed.
    sendKey(QEvent::KeyPress, Qt::Key_Eacute, 0, "é");
    EXPECT_TRUE(eventually([&] { return kimInjected.size() == 4; }));
    EXPECT_EQ(kimInjected, QStringList({"key 30 down", "key 30 down", "key 30 up", "key - down é"}));
    kimInjected.clear();

    // Held when the session ends: Kim's side lets the key go.
    sendKey(QEvent::KeyPress, Qt::Key_Shift, 42 + 8, "");
    EXPECT_TRUE(eventually([&] { return kimInjected.size() == 1; }));
    // The combination works on the controller's own side here. Kim therefore reads `released`, not
    // `revoked`, and still has to let go of Shift.
    app->press(Qt::CTRL | Qt::ALT | Qt::Key_Escape);
    app->waitFor(texts.requestControl());
    EXPECT_TRUE(eventually([&] { return kimCtl.state()->phase == RcPhase::idle; }));
    EXPECT_EQ(kimCtl.state()->endReason, RcEndReason::released);
    EXPECT_TRUE(kimInjected.contains("key 42 up"));
}

TEST_F(RemoteScreens, TheLayerSendsTheLatestMoveEach16msWheelNotchesAndNoPressBesideThePicture) {
    const RemoteControlStrings texts;
    startCall(true);
    showKimsScreen();
    app->click(texts.requestControl());
    EXPECT_TRUE(eventually([&] { return kimCtl.state()->phase == RcPhase::pending; }));
    ASSERT_TRUE(kimCtl.allow());
    app->waitFor(texts.inControl());
    const QQuickItem& layer = captureLayer();
    // Rounded to whole pixels of the window, as the mouse functions need it. Expected values have
    // to be computed from the rounded point, not from x and y.
    const auto at = [&](double x, double y) { return layer.mapToScene({x, y}).toPoint(); };
    // Where the picture lies within the layer. Fractions count from this rectangle and not from
    // the layer, which can have empty bars beside it.
    const RcRect picture = containRect(layer.size(), QSizeF(1920, 1080));
    // A tick sends what waits, and the next one, finding nothing, lets the next move go at once.
    clock->advance(RemoteCaptureLayer::kMoveInterval);
    clock->advance(RemoteCaptureLayer::kMoveInterval);
    takeInjected();
    kimInjected.clear();

    // A hundred moves from x = 100 to x = 199 within one tick make two entries: the first goes at
    // once, and the 98 after it are replaced by the last, which the tick sends. The second tick
    // finds nothing more to send.
    for (int step = 0; step < 100; ++step) QTest::mouseMove(&app->window(), at(100 + step, 100));
    clock->advance(RemoteCaptureLayer::kMoveInterval);
    clock->advance(RemoteCaptureLayer::kMoveInterval);
    EXPECT_TRUE(eventually([&] { return kimInjected.size() >= 2; }));
    const QPointF last = normalizeIn(picture, layer.mapFromScene(at(199, 100)));
    ASSERT_EQ(kimInjected.size(), 2) << kimInjected.join(", ").toStdString();
    // Both sides format the fractions with the same arg(double), so the texts can be compared
    // exactly.
    EXPECT_EQ(kimInjected[1], QString("move %1 %2").arg(last.x()).arg(last.y()));
    kimInjected.clear();

    // Two notches towards the user scroll down by two.
    app->scroll(at(layer.width() / 2, layer.height() / 2), -2);
    EXPECT_TRUE(eventually([&] { return kimInjected.contains("wheel 0 2"); }));
    // Scrolling at a place may bring the pointer there first; those moves are not what is tested.
    kimInjected.removeIf([](const QString& each) { return each.startsWith("move"); });
    EXPECT_EQ(kimInjected, QStringList({"wheel 0 2"}));
    kimInjected.clear();

    // Beside the picture a press is not sent, but a release of a press on it is.
    const bool bars = picture.top >= 2;
    const QPoint beside = bars ? at(layer.width() / 2, 1) : at(1, layer.height() / 2);
    ASSERT_TRUE(bars || picture.left >= 2);
    QTest::mousePress(&app->window(), Qt::LeftButton, {}, beside);
    QTest::mouseRelease(&app->window(), Qt::LeftButton, {}, beside);
    // Pressed on the picture and let go beside it: without that release the button would stay down
    // on Kim's screen. The first pair, wholly beside the picture, must add nothing, so two entries
    // remain.
    QTest::mousePress(&app->window(), Qt::LeftButton, {}, at(layer.width() / 2, layer.height() / 2));
    QTest::mouseMove(&app->window(), beside);
    QTest::mouseRelease(&app->window(), Qt::LeftButton, {}, beside);
    clock->advance(RemoteCaptureLayer::kMoveInterval);
    EXPECT_TRUE(eventually([&] { return kimInjected.size() >= 2; }));
    kimInjected.removeIf([](const QString& each) { return each.startsWith("move"); });
    ASSERT_EQ(kimInjected.size(), 2) << kimInjected.join(", ").toStdString();
    EXPECT_TRUE(kimInjected[0].startsWith("down left 0.5 0.5"));
    // The release is moved to the nearest edge of the picture: from the bar above it to y = 0,
    // from the bar on the left to x = 0.
    EXPECT_TRUE(kimInjected[1].startsWith(bars ? "up left 0.5 0" : "up left 0 0.5"));
}

TEST_F(RemoteScreens, TheControllerIsToldHowASessionEnded) {
    const RemoteControlStrings texts;
    startCall(true);
    showKimsScreen();
    app->click(texts.requestControl());
    EXPECT_TRUE(eventually([&] { return kimCtl.state()->phase == RcPhase::pending; }));
    kimCtl.deny();
    app->waitFor(texts.declined());

    // After a refusal by `deny()` the clock passes the quiet time before the next request is made.
    clock->advance(RemoteControlController::kDeclineQuiet);
    app->click(texts.requestControl());
    EXPECT_TRUE(eventually([&] { return kimCtl.state()->phase == RcPhase::pending; }));
    ASSERT_TRUE(kimCtl.allow());
    app->waitFor(texts.inControl());
    app->click(texts.fullScreen());
    app->waitFor(texts.leaveFullScreen());
    app->screenshot("remote-fullscreen");
    // Stopped while the picture fills the screen, so that the test sees the application leave that
    // view by itself.
    kimCtl.stop();
    app->waitFor(texts.takenBack());
    // The full-screen view closes with the session.
    app->waitUntilGone(texts.leaveFullScreen());
    app->waitFor(texts.requestControl());
}

TEST_F(RemoteScreens, TheControllerReadsWhyTheSharerRefusedOrWhySheNoLongerControls) {
    const RemoteControlStrings texts;
    startCall(true);
    showKimsScreen();
    // Pairs each reason that can come over the channel with the one text the controller reads for
    // it.
    const struct {
        RcDenyReason reason;
        QString message;
    } refusals[] = {
        {RcDenyReason::declined, texts.declined()},
        {RcDenyReason::unsupported, texts.cannotBeControlled()},
        {RcDenyReason::disabled, texts.notAccepted()},
        {RcDenyReason::noEncryption, texts.needsEncryption()},
        {RcDenyReason::busy, texts.busy()},
        {RcDenyReason::timeout, texts.noAnswer()},
        {RcDenyReason::failed, texts.couldNotStart()},
    };
    for (const auto& [reason, message] : refusals) {
        // Each round begins without the message of the round before.
        app.get(overlaysProvider).hideSnack();
        app->click(texts.requestControl());
        app->waitFor(texts.waiting("Kim"));
        // Kim's side answers with that reason in place of the one Kim's controller would give.
        const RcSignal refusal{
            .type = RcSignalType::deny, .requestId = *control().state()->requestId, .reason = reason};
        kimChannel.send(me, refusal.encode());
        app->waitFor(message);
        // The refusal went past Kim's controller, which still holds the request as pending. It is
        // stopped and has to be idle before the next round asks again.
        EXPECT_TRUE(eventually([&] { return kimCtl.state()->phase == RcPhase::pending; }));
        kimCtl.stop();
        EXPECT_TRUE(eventually([&] { return kimCtl.state()->phase == RcPhase::idle; }));
    }

    // Thirty minutes without input end it, and so does the end of Kim's share.
    app.get(overlaysProvider).hideSnack();
    app->click(texts.requestControl());
    EXPECT_TRUE(eventually([&] { return kimCtl.state()->phase == RcPhase::pending; }));
    ASSERT_TRUE(kimCtl.allow());
    app->waitFor(texts.inControl());
    // The pointer rests over the picture from its first move on, while the call's clock changes the scene
    // every second.
    kimInjected.clear();
    // One move has to arrive first, so that the pointer is known to rest on the picture when the
    // time begins to run. Redrawing under a resting pointer must not count as input.
    EXPECT_TRUE(eventually([&] { return !kimInjected.isEmpty(); }));
    clock->advance(kRcIdleTimeout + 1s);
    app->waitFor(texts.endedIdle());
    EXPECT_TRUE(eventually([&] { return kimCtl.state()->phase == RcPhase::idle; }));
    app->click(texts.requestControl());
    EXPECT_TRUE(eventually([&] { return kimCtl.state()->phase == RcPhase::pending; }));
    ASSERT_TRUE(kimCtl.allow());
    app->waitFor(texts.inControl());
    // Kim stays in the call and only the share is gone, which is enough to end the session.
    session().show({participant("Me", true), participant("Kim", false, false)});
    app->waitFor(texts.endedWithShare());
}

// Goes through the sharer's prompt, the second question and the bar in each language, with two
// themes and two widths: four rounds for each language. They all run in one call, so every round
// has to end its session before the next one asks.
TEST_F(RemoteScreens, Screenshots) {
    startCall(false);
    for (const Strings strings : kSupportedLocales) {
        for (const QString& theme : {QString("navy"), QString("daylight")}) {
            for (const bool narrow : {false, true}) {
                // Made anew for each language, because the steps below find buttons and texts by
                // what they say.
                const RemoteControlStrings texts(strings);
                const QString suffix = u'-' + strings.languageCode() + u'-' + theme +
                                       QString::fromLatin1(narrow ? "-narrow" : "-wide");
                app.get(localeControllerProvider).setLocale(strings);
                app.get(themeControllerProvider).setThemeId(theme);
                app->resize(narrow ? QSize(380, 720) : QSize(1280, 720));
                // Unverified in the light theme, wide and narrow: the hint, and the second question.
                const bool verified = theme == "navy";
                // Set before the request, so that the prompt of this round shows it. The dark
                // rounds take one click, the light ones two.
                meAccount->devices[kimId].verified = verified;
                app.get(overlaysProvider).hideSnack();
                kimCtl.request(me);
                app->waitFor(texts.promptTitle("Kim"));
                // Before the picture is taken, so that it shows the button as it looks when it can
                // be pressed.
                clock->advance(RemoteControlPromptController::kArming);
                app->screenshot("remote-prompt" + suffix);
                app->click(texts.allow());
                if (!verified) {
                    app->waitFor(texts.confirmUnverified("Kim"));
                    clock->advance(RemoteControlPromptController::kArming);
                    app->screenshot("remote-confirm" + suffix);
                    app->click(texts.allow());
                }
                app->waitFor(texts.controlsYou("Kim"));
                // How to take control back stays whole, in any language and width.
                int hints = 0;
                for (const QString& hint : {texts.panicGlobal(), texts.panicInFront()}) {
                    if (const QQuickItem* shown = app->find(hint)) {
                        ++hints;
                        EXPECT_FALSE(shown->property("truncated").toBool()) << suffix.toStdString();
                    }
                }
                // Exactly one of the two hints is on show. The count also makes sure that the
                // check above has run, since a hint that was not found would otherwise pass
                // unseen.
                EXPECT_EQ(hints, 1);
                app->screenshot("remote-bar" + suffix);
                app->click(texts.stop());
                app->waitUntilGone(texts.controlsYou("Kim"));
            }
        }
    }
}

// The controller's counterpart of the test above: each round goes from idle through waiting,
// controlling and full screen to control taken back, and leaves the button for the next request.
TEST_F(RemoteScreens, ScreenshotsOfTheControllersSurface) {
    startCall(true);
    showKimsScreen();
    for (const Strings strings : kSupportedLocales) {
        for (const QString& theme : {QString("navy"), QString("daylight")}) {
            for (const bool narrow : {false, true}) {
                const RemoteControlStrings texts(strings);
                const QString suffix = u'-' + strings.languageCode() + u'-' + theme +
                                       QString::fromLatin1(narrow ? "-narrow" : "-wide");
                app.get(localeControllerProvider).setLocale(strings);
                app.get(themeControllerProvider).setThemeId(theme);
                app->resize(narrow ? QSize(380, 720) : QSize(1280, 720));
                app.get(overlaysProvider).hideSnack();
                app->waitFor(texts.requestControl());
                app->screenshot("remote-surface-idle" + suffix);
                app->click(texts.requestControl());
                app->waitFor(texts.waiting("Kim"));
                app->screenshot("remote-surface-waiting" + suffix);
                EXPECT_TRUE(eventually([&] { return kimCtl.state()->phase == RcPhase::pending; }));
                ASSERT_TRUE(kimCtl.allow());
                // How to end control stays whole, in any language and width.
                EXPECT_FALSE(app->waitFor(texts.inControl()).property("truncated").toBool())
                    << suffix.toStdString();
                // Fetched in each round, since the layer belongs to the session that has just
                // begun.
                const QQuickItem& layer = captureLayer();
                QTest::mouseMove(&app->window(),
                                 layer.mapToScene({layer.width() / 3, layer.height() / 2}).toPoint());
                clock->advance(RemoteCaptureLayer::kMoveInterval);
                app->screenshot("remote-surface-controlling" + suffix);
                app->click(texts.fullScreen());
                app->waitFor(texts.leaveFullScreen());
                app->screenshot("remote-surface-fullscreen" + suffix);
                // Left by hand before Kim stops, so that the last picture shows the message over
                // the ordinary view.
                app->click(texts.leaveFullScreen());
                app->waitUntilGone(texts.leaveFullScreen());
                kimCtl.stop();
                app->waitFor(texts.takenBack());
                app->screenshot("remote-surface-taken-back" + suffix);
            }
        }
    }
}

}  // namespace
}  // namespace ostrel::test
