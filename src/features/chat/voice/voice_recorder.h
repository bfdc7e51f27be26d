#pragma once

#include <optional>

#include "base/clock.h"
#include "features/chat/voice/voice_encoder.h"

namespace ostrel {

class Microphone;
class MicrophoneStream;

struct VoiceRecording {
    QByteArray bytes;  ///< An Ogg Opus file.
    Duration duration{};
    QList<double> levels;  ///< From 0 to 1, about one per 80 ms.
};

enum class VoiceStartFailure { permissionDenied, unsupported, failed };

class VoiceStartException : public Error {
public:
    VoiceStartException(VoiceStartFailure failure, std::exception_ptr cause)
        : Error(errorMessage(cause)), failure(failure), cause(std::move(cause)) {}

    VoiceStartFailure failure;
    std::exception_ptr cause;
};

/// How loud the peak of `samples` is: 0 at -50 dBFS and below, 1 at full scale.
double voiceLevelOf(const QList<qint16>& samples);

/// Records the microphone, one recording at a time. The sound is encoded as it comes and stays in memory.
class VoiceRecorder : public QObject {
    Q_OBJECT

public:
    VoiceRecorder(Microphone& microphone, Clock& clock);

    /// Fails with `VoiceStartException`. Does nothing while recording; two starts must not overlap.
    Task<> start();
    /// None when nothing was being recorded, or nothing was heard.
    std::optional<VoiceRecording> stop();
    void cancel();

    /// Of the current recording, or else of the last.
    Duration elapsed() const;

signals:
    void levelMeasured(double level);

private:
    void poll();

    Microphone& _microphone;
    Clock& _clock;
    Timer _pollTimer;
    std::shared_ptr<MicrophoneStream> _stream;
    std::optional<VoiceEncoder> _encoder;
    QList<double> _levels;
    Duration _startedAt{};
    Duration _stoppedAt{};
};

using VoiceRecorderFactory = std::function<std::unique_ptr<VoiceRecorder>()>;

extern const Provider<VoiceRecorderFactory> voiceRecorderFactoryProvider;

}  // namespace ostrel
