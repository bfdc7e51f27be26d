#pragma once

#include <memory>

#include <QByteArray>
#include <QList>

struct OpusEncoder;

namespace ostrel {

/// Turns what a `MicrophoneStream` hears into an Ogg Opus file, piece by piece. Throws `AudioFormatError`.
class VoiceEncoder {
public:
    VoiceEncoder();

    void append(const QList<qint16>& samples);
    /// The whole file; empty if there were no samples.
    QByteArray finish() &&;

private:
    std::unique_ptr<OpusEncoder, void (*)(OpusEncoder*)> _opus;
    /// By how many samples the output lags behind the input.
    int _lookahead = 0;
    /// Less than a frame.
    QList<qint16> _pending;
    QList<QByteArray> _packets;
};

}  // namespace ostrel
