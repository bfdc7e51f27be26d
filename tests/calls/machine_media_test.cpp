// The helper on the machine's own devices: a sound server of the test's own, and an X server.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/prctl.h>

#include <csignal>

#include <QCoreApplication>
#include <QImage>

#include "base/digest.h"
#include "calls/colour_chart.h"
#include "features/call/media/helper_call_media.h"
#include "support/await.h"
#include "support/call_rig.h"
#include "support/sound_server.h"

namespace ostrel::test {
namespace {

using call::CaptureSource;
using call::HelperCallMedia;
using call::MediaParticipant;

// Microphone and peer differ in pitch, so a tone tells which way it travelled: 660 reaches the
// peer, 880 comes out of alice's speakers.
constexpr int kMicrophoneHz = 660;
constexpr int kPeerTone = 880;

QString identityOf(const RawUser& user) {
    return user.id + u':' + user.deviceId;
}

/// An X server of the test's own, on which it opens windows of plain colour bars.
class TestDesktop {
public:
    // The old DISPLAY is kept for the destructor, as the variable belongs to the whole test
    // process.
    TestDesktop() : _previousDisplay(qgetenv("DISPLAY")) {
        // Runs in the child before Xvfb is started and asks the kernel to end it with its parent,
        // so a crashed test that skips the destructor leaves no server behind.
        _server.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        // With -displayfd 1 the server picks a free display number and writes it to its output
        // once it is ready. A line "5" thus gives the name ":5" and also says that clients may
        // connect.
        _server.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x720x24", "-nolisten", "tcp"});
        // What is ready to read may be part of a line, so the loop goes on until the line is
        // complete.
        while (!_server.canReadLine()) {
            if (!_server.waitForReadyRead(60'000)) qFatal("Xvfb did not start");
        }
        const QByteArray name = ':' + _server.readLine().trimmed();
        // Helpers inherit the environment when they start, so a desktop has to be made before the
        // media that should see it.
        qputenv("DISPLAY", name);
        _display = XOpenDisplay(name.constData());
        if (!_display) qFatal("the test's X server cannot be reached");
    }
    ~TestDesktop() {
        // The connection is closed before the server ends, because Xlib by default exits the
        // process when it finds its server gone.
        XCloseDisplay(_display);
        // A null value means that DISPLAY was not set, which is different from set and empty, so
        // it is removed again.
        _previousDisplay.isNull() ? qunsetenv("DISPLAY") : qputenv("DISPLAY", _previousDisplay);
        _server.terminate();
        _server.waitForFinished();
    }

    /// A mapped window titled `title` at (x, y), of vertical bars in `colours` from left to right.
    Window open(const QString& title, int x, int y, int width, int height, const QList<QRgb>& colours) {
        return openBarsWindow(_display, title, x, y, width, height, colours);
    }
    void close(Window window) {
        XDestroyWindow(_display, window);
        // Waits until the server has carried out the request; without it the window could still be
        // listed when the test goes on.
        XSync(_display, False);
    }

private:
    QByteArray _previousDisplay;
    QProcess _server;
    Display* _display = nullptr;
};

// Joins two helpers directly in one media room, without controller or Matrix events, so the keys
// that a call would exchange are set by hand.
class MachineMedia : public testing::Test {
protected:
    void connect(HelperCallMedia& ostrel, HelperCallMedia& peer) {
        // Both sides get both keys, one to encrypt their own media and one to decrypt the other's,
        // under the same index 0. This precedes the connection so that the first frames can
        // already be decrypted.
        for (auto* media : {&ostrel, &peer}) {
            media->setParticipantKey(identityOf(alice), aliceKey, 0);
            media->setParticipantKey(identityOf(bob), bobKey, 0);
        }
        const Json ours = rig.credentials(alice, room);
        const Json theirs = rig.credentials(bob, room);
        await(ostrel.connect(true, {}, ours["jwt"].toString(), QUrl(ours["url"].toString())));
        await(peer.connect(true, {}, theirs["jwt"].toString(), QUrl(theirs["url"].toString())));
    }
    HelperCallMedia::Options peerProgram() const {
        return {.program = QCoreApplication::applicationDirPath() + "/ostrel-call-peer",
                .arguments = {"--tone", QString::number(kPeerTone)}};
    }

    CallRig rig;
    RawUser alice = RawUser::create("alice", rig.homeserver());
    RawUser bob = RawUser::create("bob", rig.homeserver());
    QString room = alice.createRoom();
    QByteArray aliceKey = secureRandomBytes(16);
    QByteArray bobKey = secureRandomBytes(16);
};

TEST_F(MachineMedia, theMicrophoneIsPublishedWhatIsHeardPlaysOnTheChosenOutputAndNoCameraFailsItsToggle) {
    // Made before the helpers, which look for their devices on it.
    SoundServer sound(kMicrophoneHz);
    HelperCallMedia ostrel({});
    HelperCallMedia peer(peerProgram());

    const auto outputs = await(ostrel.audioOutputs());
    ASSERT_EQ(outputs.size(), 2);
    EXPECT_EQ(outputs[0], (call::AudioOutput{"speakers", "Speakers"}));
    EXPECT_EQ(outputs[1], (call::AudioOutput{"headphones", "Headphones"}));

    connect(ostrel, peer);
    ASSERT_TRUE(checkUntil([&] {
        const Json heard = await(peer.reception())[identityOf(alice)];
        // More than 100 loud frames ask for lasting sound, and 20 Hz of tolerance still keeps 660
        // well apart from 880.
        return heard["loudFrames"].toInt() > 100 && std::abs(heard["hz"].toInt() - kMicrophoneHz) < 20;
    }));
    // No output has been chosen yet, so the peer's tone is expected on the first one listed.
    EXPECT_NEAR(sound.pitchPlayedOn("speakers", 1), kPeerTone, 20);

    // The test machines have no video devices: the toggle fails with the reason, and the camera stays off.
    QList<MediaParticipant> own;
    // Connected after the join, so the list stays empty until the next change is told.
    QObject::connect(&ostrel, &HelperCallMedia::participantsChanged,
                     [&](const QList<MediaParticipant>& list) { own = list; });
    // Written as try and catch because the message of the error is checked as well.
    try {
        await(ostrel.setCamera(true));
        ADD_FAILURE() << "a camera that did not open was reported as on";
    } catch (const Error& error) {
        EXPECT_FALSE(error.message().isEmpty());
    }
    ASSERT_TRUE(eventually([&] { return !own.isEmpty(); }));
    EXPECT_FALSE(own[0].camera);

    // An id that is not in the list must do no harm: the choice after it still has to take effect.
    ostrel.selectAudioOutput("unplugged");
    ostrel.selectAudioOutput("headphones");
    ASSERT_TRUE(
        checkUntil([&] { return std::abs(sound.pitchPlayedOn("headphones", 0.5) - kPeerTone) < 20; }));
    // The sound has moved; it is not played on both outputs.
    EXPECT_EQ(sound.pitchPlayedOn("speakers", 0.5), 0);
}

TEST_F(MachineMedia, aSharedWindowOrScreenReachesThePeerAndTheListFollowsAWindowThatCloses) {
    TestDesktop desktop;
    const Window window = desktop.open("Quarterly figures", 100, 80, 640, 360, kChart);
    HelperCallMedia ostrel({.arguments = {"--test-tone", "440"}});
    HelperCallMedia peer(peerProgram());

    const auto screens = await(ostrel.captureSources(false));
    ASSERT_EQ(screens.size(), 1);
    EXPECT_EQ(screens[0].id, "screen:0");
    EXPECT_FALSE(screens[0].window);
    const QImage screen = QImage::fromData(screens[0].thumbnail);
    // The 1280x720 screen reduced to a quarter in each direction.
    EXPECT_EQ(screen.size(), QSize(320, 180));

    // The id carries the X window number, so the test can predict it from the window it opened.
    const QString id = "window:" + QString::number(window);
    auto windows = await(ostrel.captureSources(true));
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0].id, id);
    EXPECT_EQ(windows[0].name, "Quarterly figures");
    EXPECT_TRUE(windows[0].window);
    const QImage thumbnail = QImage::fromData(windows[0].thumbnail);
    ASSERT_EQ(thumbnail.size(), QSize(320, 180));
    // The 640 pixels are halved to 320, so each of the eight bars is 40 wide: x = 20 is the middle
    // of bar 0 and x = 300 that of bar 7.
    EXPECT_TRUE(nearColour(thumbnail.pixel(20, 90), kChart[0]));
    EXPECT_TRUE(nearColour(thumbnail.pixel(300, 90), kChart[7]));

    connect(ostrel, peer);
    EXPECT_THROW(await(ostrel.setScreenShare(true, "window:1")), Error) << "no such window";
    QList<MediaParticipant> seenByPeer;
    QObject::connect(&peer, &HelperCallMedia::participantsChanged,
                     [&](const QList<MediaParticipant>& list) { seenByPeer = list; });
    await(ostrel.setScreenShare(true, id));
    // The first frames of a video can be smaller than the source, so it waits until the full width
    // arrives along with the right colours.
    ASSERT_TRUE(checkUntil([&] {
        const Json seen = await(peer.reception())[identityOf(alice)];
        return seen["videoFrames"].toInt() > 5 && seen["width"].toInt() == 640 &&
               barsAreTheChart(seen["bars"]);
    }));
    // The peer's own entry comes first in its list, so alice is at index 1.
    ASSERT_TRUE(eventually([&] { return seenByPeer.size() == 2 && seenByPeer[1].screen; }));
    EXPECT_FALSE(seenByPeer[1].camera);

    // A window that lies over the shared one is not sent: the peer goes on seeing the chart.
    const auto framesSeen = [&] { return await(peer.reception())[identityOf(alice)]["videoFrames"].toInt(); };
    // Counted before the cover opens, so that the wait below measures frames that came afterwards.
    const qint64 before = framesSeen();
    const Window cover = desktop.open("Over it", 60, 40, 800, 480, {0xeb1010});
    // The cover reaches from (60, 40) to (860, 520) and hides the whole shared window, which ends
    // at (740, 440). After 15 more frames, what was sent before it opened has passed.
    ASSERT_TRUE(checkUntil([&] { return framesSeen() > before + 15; }));
    EXPECT_TRUE(barsAreTheChart(await(peer.reception())[identityOf(alice)]["bars"]));
    // It has to go as well, or the list of windows below would not be empty.
    desktop.close(cover);

    QStringList ended;
    QObject::connect(&ostrel, &HelperCallMedia::screenShareEnded, [&](const QString& why) { ended << why; });
    desktop.close(window);
    EXPECT_TRUE(await(ostrel.captureSources(true)).isEmpty());
    ASSERT_TRUE(eventually([&] { return !ended.isEmpty(); }));
    // The whole list is compared, so the end must be told exactly once and with this reason.
    EXPECT_EQ(ended, QStringList{"the window was closed"});
    EXPECT_TRUE(eventually([&] { return seenByPeer.size() == 2 && !seenByPeer[1].screen; }));

    // The whole screen, with a window of the chart across its middle.
    desktop.open("Chart", 0, 300, 1280, 120, kChart);
    // The chart covers the full width from y = 300 to 420, around the screen's middle line at 360,
    // so the bars come out as they did for the window.
    await(ostrel.setScreenShare(true, "screen:0"));
    ASSERT_TRUE(checkUntil([&] {
        const Json seen = await(peer.reception())[identityOf(alice)];
        return seen["width"].toInt() == 1280 && seen["height"].toInt() == 720 &&
               barsAreTheChart(seen["bars"]);
    }));
    // The count covers the whole test, and so the window's share as well as the screen's.
    EXPECT_EQ(rig.mediaServer().plaintextPackets(), 0);
}

}  // namespace
}  // namespace ostrel::test
