#pragma once

#include <variant>

#include <QtQml/qqmlregistration.h>

#include "base/async.h"
#include "base/task.h"
#include "features/chat/voice/voice_recorder.h"

namespace ostrel {

/// `failed` is idle with a recording that could not be sent.
enum class VoicePhase { idle, recording, failed };

struct VoiceStartFailed {
    VoiceStartException exception;
};

struct VoiceSendFailed {
    std::exception_ptr error;
};

struct VoiceTooShort {};

using VoiceIssue = std::variant<VoiceStartFailed, VoiceSendFailed, VoiceTooShort>;

/// What is shown of a recording while it runs.
class VoiceMeter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY changed FINAL)
    Q_PROPERTY(QList<double> levels READ levels NOTIFY changed FINAL)

public:
    QString elapsedText() const;
    /// The latest ones, oldest first.
    const QList<double>& levels() const { return _levels; }

    void reset();
    /// It shows with the next `setElapsed`.
    void addLevel(double level);
    void setElapsed(Duration elapsed);

signals:
    void changed();

private:
    Duration _elapsed{};
    QList<double> _levels;
};

/// The voice messages of one message field: it records and sends them, and keeps those that could not be sent
/// until the user tries again or discards them.
class VoiceSession : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(bool idle READ isIdle NOTIFY changed FINAL)
    Q_PROPERTY(bool recording READ isRecording NOTIFY changed FINAL)
    /// The number of messages on their way.
    Q_PROPERTY(int sending READ sending NOTIFY changed FINAL)
    Q_PROPERTY(ostrel::VoiceMeter* meter READ meter CONSTANT FINAL)

public:
    struct Callbacks {
        /// Every attempt at one recording has the same transaction id.
        std::function<Task<>(VoiceRecording, QString transactionId)> send;
        /// The user has given up a recording that could not be sent.
        std::function<void(const QString& transactionId)> discard;
        std::function<void(const VoiceIssue&)> report;
    };

    VoiceSession(std::unique_ptr<VoiceRecorder> recorder, Clock& clock, Callbacks callbacks);

    VoicePhase phase() const;
    bool isIdle() const { return phase() == VoicePhase::idle; }
    bool isRecording() const { return phase() == VoicePhase::recording; }
    int sending() const { return _sending; }
    VoiceMeter* meter() { return &_meter; }

    Q_INVOKABLE Detached start();
    /// These two end the recording, also one that is still starting: the first sends it.
    Q_INVOKABLE Detached finish();
    Q_INVOKABLE Detached cancel();
    /// These two take the oldest recording that could not be sent.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void discard();

signals:
    void changed();

private:
    struct Message {
        VoiceRecording recording;
        QString transactionId;
    };

    void stopMeter();
    Detached send(Message message);

    const std::unique_ptr<VoiceRecorder> _recorder;
    Clock& _clock;
    const Callbacks _callbacks;
    VoiceMeter _meter;
    /// Runs exactly while recording.
    Timer _meterTimer;
    /// Held while the microphone opens.
    AsyncMutex _starting;
    QList<Message> _failed;
    int _sending = 0;
};

}  // namespace ostrel
