/*
 * Runs a PulseAudio server of its own, so that tests can play and record without sound hardware. A
 * generated script sets up two outputs that discard their sound and a microphone that gives a
 * steady tone. Clients in this process find the server through an environment variable, which the
 * destructor restores. What an output plays is recorded from its monitor and reduced to one pitch.
 */
#include "support/sound_server.h"

#include <sys/prctl.h>

#include <cmath>
#include <csignal>

#include <QFile>
#include <QThread>

namespace ostrel::test {

SoundServer::SoundServer(int microphoneHz) : _previousServer(qgetenv("PULSE_SERVER")) {
    const QString socket = _folder.filePath("native");
    QFile script(_folder.filePath("server.pa"));
    if (!script.open(QIODevice::WriteOnly)) qFatal("cannot write the sound server's script");
    script.write(
        QStringLiteral(
            "load-module module-native-protocol-unix socket=%1 auth-anonymous=1\n"
            "load-module module-null-sink sink_name=speakers sink_properties=device.description=Speakers\n"
            "load-module module-null-sink sink_name=headphones "
            "sink_properties=device.description=Headphones\n"
            "load-module module-sine-source source_name=microphone frequency=%2 rate=48000\n"
            "set-default-sink speakers\n"
            "set-default-source microphone\n")
            .arg(socket)
            .arg(microphoneHz)
            .toUtf8());
    script.close();
    auto environment = QProcessEnvironment::systemEnvironment();
    for (const auto* name : {"HOME", "XDG_RUNTIME_DIR", "PULSE_RUNTIME_PATH"})
        environment.insert(QString::fromLatin1(name), _folder.path());
    _server.setProcessEnvironment(environment);
    _server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    _server.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    _server.start("pulseaudio", {"-n", "-F", script.fileName(), "--daemonize=no", "--exit-idle-time=-1",
                                 "--realtime=false", "--high-priority=false", "--disable-shm=true",
                                 "--log-level=error", "--log-target=stderr"});
    if (!_server.waitForStarted()) qFatal("pulseaudio did not start");
    // Clients can connect only once the socket exists, so the address is published after this
    // wait, which lasts about five seconds at most (200 times 25 ms).
    for (int tries = 0; !QFile::exists(socket); ++tries) {
        if (tries > 200 || _server.state() != QProcess::Running) qFatal("pulseaudio did not listen");
        QThread::msleep(25);
    }
    qputenv("PULSE_SERVER", ("unix:" + socket).toUtf8());
}

SoundServer::~SoundServer() {
    // Null means that the variable was not set at all, which is not the same as empty.
    _previousServer.isNull() ? qunsetenv("PULSE_SERVER") : qputenv("PULSE_SERVER", _previousServer);
    _server.terminate();
    _server.waitForFinished();
}

int SoundServer::pitchPlayedOn(const QString& output, double seconds) {
    QProcess recorder;
    // The format is the one that `pitchOf` reads: a single channel of 16-bit samples.
    recorder.start("parec", {"--raw", "--format=s16le", "--rate=48000", "--channels=1", "--latency-msec=20",
                             "-d", output + ".monitor"});
    if (!recorder.waitForStarted()) return 0;
    // Blocks this thread, so a player that depends on its event loop makes no progress meanwhile.
    QThread::msleep(qint64(seconds * 1000));
    recorder.terminate();
    recorder.waitForFinished();
    return pitchOf(recorder.readAllStandardOutput(), 48000);
}

// Counts rising zero crossings, one per period of a plain tone, in frames that are loud enough.
// Quiet frames are left out of both sums, so pauses do not lower the result: half a second of 440
// Hz within a second at 48000 gives 220 crossings in 24000 samples, and 220 * 48000 / 24000 = 440.
int pitchOf(const QByteArray& bytes, int sampleRate) {
    constexpr int kFrame = 480;
    constexpr double kLoud = 1000;
    const auto* samples = reinterpret_cast<const qint16*>(bytes.constData());
    const qsizetype count = bytes.size() / 2;
    qint64 crossings = 0, loudSamples = 0;
    for (qsizetype start = 0; start + kFrame <= count; start += kFrame) {
        double power = 0;
        int frameCrossings = 0;
        for (qsizetype i = start; i < start + kFrame; ++i) {
            power += double(samples[i]) * samples[i];
            if (i > 0 && samples[i - 1] < 0 && samples[i] >= 0) ++frameCrossings;
        }
        if (std::sqrt(power / kFrame) < kLoud) continue;
        crossings += frameCrossings;
        loudSamples += kFrame;
    }
    // Less than a tenth of a second of loud sound, 4800 samples at 48000, reports 0.
    return loudSamples < sampleRate / 10 ? 0 : int(std::lround(double(crossings) * sampleRate / loudSamples));
}

}  // namespace ostrel::test
