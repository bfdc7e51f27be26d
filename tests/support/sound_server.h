#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace ostrel::test {

/// A sound server of the test's own (PulseAudio), which every process started after it uses: two outputs,
/// "speakers" (the default) and "headphones", that play into nothing but can be recorded, and a microphone
/// "microphone" that plays a steady sine of `microphoneHz`.
class SoundServer {
public:
    explicit SoundServer(int microphoneHz);
    ~SoundServer();

    /// Records what `output` plays for `seconds`, and returns the pitch heard in Hz; 0 for silence.
    int pitchPlayedOn(const QString& output, double seconds);

private:
    QTemporaryDir _folder;
    QProcess _server;
    QByteArray _previousServer;
};

/// The pitch of 16-bit mono `samples` from their zero crossings, counting only loud frames; 0 for silence.
int pitchOf(const QByteArray& samples, int sampleRate);

}  // namespace ostrel::test
