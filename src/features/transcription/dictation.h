#pragma once

#include <memory>
#include <stop_token>

#include "core/ports/composer_access.h"
#include "features/chat/voice/voice_recorder.h"

namespace ostrel {

class Overlays;

enum class DictationPhase { idle, recording, transcribing };

/// No transcription service is there to turn the recording into words.
class DictationUnavailable : public Error {
public:
    DictationUnavailable() : Error(QStringLiteral("DictationUnavailable")) {}
};

/// What goes where the selection of `text` is, from `start` to `end`, so that `words` stand apart from their
/// neighbours by one space and touch a following punctuation mark.
QString dictationInsertion(const QString& text, qsizetype start, qsizetype end, const QString& words);

/// The one sentence that tells the user why dictating failed.
QString dictationErrorMessage(const std::exception_ptr& failure);
/// Tells it in a snack.
void showDictationError(Overlays& overlays, const std::exception_ptr& failure);

/// What the dictation button shows; its taps go to the session.
class DictationButtonState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    /// 0 idle, 1 recording, 2 transcribing.
    Q_PROPERTY(int phase MEMBER phase NOTIFY changed FINAL)
    /// The input level while recording, from 0 to 1.
    Q_PROPERTY(double level MEMBER level NOTIFY changed FINAL)

public:
    int phase = 0;
    double level = 0;

    Q_INVOKABLE void tap() { emit tapped(); }

signals:
    void changed();
    void tapped();
};

/// Speech to text for one composer: records while the user speaks, hands the recording to the transcriber,
/// and puts the words into the field. Nothing is sent.
class DictationSession final : public ComposerDictation {
    Q_OBJECT

public:
    using Transcriber = std::function<Task<std::optional<QString>>(VoiceRecording, std::stop_token)>;

    struct Services {
        Transcriber transcriber;
        std::function<void(const QString&)> textSink;
        std::function<void(std::exception_ptr)> errorSink;
        VoiceRecorderFactory recorderFactory;
    };

    static constexpr Duration kShortest = 300ms;

    explicit DictationSession(Services services);
    ~DictationSession() override;

    DictationPhase phase() const { return _phase; }
    /// Whether a service is there; the owner says so.
    void setAvailable(bool available);

    bool isAvailable() const override { return _available || _phase != DictationPhase::idle; }
    bool isIdle() const override { return _phase == DictationPhase::idle; }
    View button() const override;
    void toggle() override { run(); }

private:
    Detached run();
    Task<> start();
    Task<> stopAndTranscribe();
    void stopWaiting();
    void setPhase(DictationPhase phase);
    void setLevel(double level);
    void report(std::exception_ptr failure);

    Services _services;
    std::unique_ptr<VoiceRecorder> _recorder;
    std::shared_ptr<DictationButtonState> _button = std::make_shared<DictationButtonState>();
    std::shared_ptr<std::stop_source> _waiting;
    QMetaObject::Connection _levels;
    DictationPhase _phase = DictationPhase::idle;
    bool _starting = false;
    bool _stopWhenStarted = false;
    bool _available = false;
};

}  // namespace ostrel
