// The real window on the rig: Ostrel shares its screen in a call through the media server, and a second
// Ostrel process without a window asks for control, is allowed, moves the pointer on Ostrel's X server, and
// is stopped by the red bar.
#include <sys/prctl.h>

#include <csignal>

#include <QCursor>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSslConfiguration>

#include "core/matrix/accounts.h"
#include "features/call/backend/focus_directory.h"
#include "features/call/backend/matrix_call_backend.h"
#include "features/call/controller/call_controller.h"
#include "features/call/media/helper_call_media.h"
#include "features/call/remote_control/remote_control_providers.h"
#include "features/call/remote_control/remote_control_strings.h"
#include "features/call/rtc/call_member.h"
#include "features/call/ui/call_strings.h"
#include "platform/main_window.h"
#include "support/await.h"
#include "support/call_rig.h"
#include "window/signed_in_app.h"

namespace ostrel::test {
namespace {

using namespace call;

// Both ends of the call are real processes: Ostrel runs in the test's own process and the peer
// runs beside it, and they speak in lines of JSON over the peer's standard input and output. The
// constructor starts the peer with the address of the rig's homeserver.
class RemoteRigScreens : public testing::Test {
protected:
    RemoteRigScreens() {
        peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Runs in the child before the peer's program starts: the kernel sends it SIGTERM when its
        // parent dies, so that a test run that crashes, and so never reaches the destructor,
        // leaves no peer behind.
        peer.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        QObject::connect(&peer, &QProcess::readyReadStandardOutput, [this] {
            // Output arrives in pieces of any length, so a piece without its newline waits here
            // for the rest: after `{"a":1}\n{"b"` one line is taken and `{"b"` stays.
            pending += peer.readAllStandardOutput();
            qsizetype end = 0;
            while ((end = pending.indexOf('\n')) >= 0) {
                const QByteArray line = pending.left(end);
                pending.remove(0, end + 1);
                if (line.startsWith('{')) lines.append(Json::parse(line));
            }
        });
        peer.start(QCoreApplication::applicationDirPath() + "/ostrel-remote-peer",
                   {rig.homeserver().toString()});
    }
    ~RemoteRigScreens() override {
        // The end of its input comes first, with five seconds to exit by itself, before it is
        // killed.
        peer.closeWriteChannel();
        if (!peer.waitForFinished(5000)) peer.kill();
    }

    // Takes the oldest line that fits and leaves the others in their order, so a test may wait for
    // a later line and still find an earlier one afterwards.
    Json take(const std::function<bool(JsonView)>& wanted) {
        std::optional<Json> found;
        EXPECT_TRUE(eventually([&] {
            for (qsizetype index = 0; index < lines.size(); ++index) {
                if (wanted(lines[index].view())) {
                    found = lines.takeAt(index);
                    return true;
                }
            }
            return false;
        }));
        // EXPECT_TRUE only notes the failure and goes on; the throw ends the test before an empty
        // optional is read.
        if (!found) throw Error("The peer did not say what the test waits for");
        return *found;
    }
    void tell(const Json& command) { peer.write(command.serialize() + '\n'); }

    // The order of the members matters: `app` takes the homeserver's address from `rig`, so `rig`
    // is made first and destroyed last.
    CallRig rig;
    SignedInApp app{
        RawUser::create("ostrel", rig.homeserver()), {.prepare = [](ProviderScope& scope) {
            scope.override(
                callBackendProvider,
                std::make_shared<MatrixCallBackend>(
                    [&scope](const QString& name) { return scope.get(accountsProvider).state().find(name); },
                    [] {
                        // Each call gets a new helper process, told by its arguments to use the
                        // test tone.
                        return std::make_unique<HelperCallMedia>(
                            HelperCallMedia::Options{.arguments = {"--test-tone", "440"}});
                    },
                    scope.get(focusDirectoryProvider), scope.get(clockProvider)));
        }}};
    QProcess peer;
    QByteArray pending;
    QList<Json> lines;
};

TEST_F(RemoteRigScreens, TheOtherSideAsksOstrelAllowsAndIsControlledUnderTheRedBarUntilItsStop) {
    const RemoteControlStrings texts;
    // The peer's user has to be known before the room is made, since the invitation names it.
    const Json who = take([](JsonView line) { return line["identity"].exists(); });
    const QString controller = who["user"].toString();
    app.start();
    // Matrix asks for level 50 for state events by default; level 0 for the membership event lets
    // the invited peer, an ordinary member, announce itself in the call.
    const QString room = app.user.createRoom(
        Json::object({{"name", "Kitchen"},
                      {"invite", Json::array({controller})},
                      {"power_level_content_override",
                       Json::object({{"events", Json::object({{kCallMemberType, 0}})}})}}));
    app.openRoom(room);
    ASSERT_TRUE(eventually([&] { return app->find("Voice call") && app->find("Voice call")->isEnabled(); }));
    app->click("Voice call");
    CallController& calls = app.get(callControllerProvider);
    ASSERT_TRUE(eventually([&] { return calls.state().phase == CallPhase::connected; }));
    const QString own = livekitIdentity(app.client().userId(), app.client().deviceId());
    // The token service's certificate, which this process trusts, for the peer to trust too.
    const QString ca =
        QString::fromLatin1(QSslConfiguration::defaultConfiguration().caCertificates().back().toPem());
    tell(
        Json::object({{"join", Json::object({{"room", room}, {"focus", rig.focus().toString()}, {"ca", ca}})},
                      {"peer", own}}));
    take([](JsonView line) { return line["connected"].exists(); });
    await(calls.setScreenShare(true, ScreenSource{"screen:0", false}));
    take([](JsonView line) { return line["shares"].exists(); });

    tell(Json::object({{"request", own}}));
    app->waitForPart(" wants to control your screen");
    // The peer's new device is not verified: Ostrel asks twice, each time a second after the question.
    app->click(texts.allow());
    app->waitForPart("Ostrel cannot confirm");
    app->click(texts.allow());
    app->waitForPart(" controls your screen");
    EXPECT_TRUE(app.get(mainWindowProvider).title().startsWith(QString::fromUtf8("Ostrel – ")));
    // The bar shows what Ostrel thinks; the move may be sent once the peer itself says that it
    // controls.
    take([](JsonView line) { return line["phase"].toString() == "controlling"; });
    app->screenshot("remote-rig-controlled");

    // The last pixel of Ostrel's screen, as the X server tells where the pointer is.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The fractions run to the last pixel: on a screen of 1920 × 1080 at the origin, 1.0 and 1.0
    // give 1919, 1079, which is what bottomRight() returns.
    tell(Json::object({{"move", Json::array({1.0, 1.0})}}));
    EXPECT_TRUE(eventually([&] { return QCursor::pos() == screen.bottomRight(); })) << QCursor::pos().x();

    app->click(texts.stop());
    app->waitFor(texts.ended());
    EXPECT_EQ(app.get(mainWindowProvider).title(), "Ostrel");
    take([](JsonView line) { return line["phase"].toString() == "idle"; });
}

}  // namespace
}  // namespace ostrel::test
