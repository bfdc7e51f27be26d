#pragma once

#include <QPointer>
#include <QQmlEngine>

#include "base/clock.h"
#include "base/task.h"
#include "features/transcription/transcript.h"
#include "matrix/event.h"
#include "matrix/forward.h"

namespace ostrel {

class ServerTranscriber;
class TranscriptionController;
class TranscriptionPrefsController;

/// The sentence that tells the user why a transcription failed.
QString voiceTranscriptFailed(TranscriptionErrorKind kind);

/// The section under a sent voice message: its transcript, the state of its job, and the buttons that ask
/// for one. It transcribes by itself only where the preference says so, and never in an encrypted room,
/// whose messages leave the device only when the user asks.
class VoiceTranscriptController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(Mode mode READ mode NOTIFY changed FINAL)
    Q_PROPERTY(QString text READ text NOTIFY changed FINAL)
    /// The pending line, the failure or the note.
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed FINAL)
    Q_PROPERTY(bool expanded MEMBER _expanded NOTIFY changed FINAL)

public:
    enum class Mode { hidden, button, pending, done, failed, notSetUp };
    Q_ENUM(Mode)

    struct Services {
        TranscriptionController& controller;
        const TranscriptionPrefsController& prefs;
        const ServerTranscriber& server;
        Clock& clock;
    };

    VoiceTranscriptController(Services services, matrix::Client& client, matrix::EventPtr event);

    Mode mode() const;
    QString text() const;
    QString statusText() const;

    /// "Transcribe": a first request, or again after a cancel.
    Q_INVOKABLE void transcribe();
    Q_INVOKABLE void retry() { ask({.retry = true}); }
    Q_INVOKABLE void transcribeAgain() { ask({.again = true}); }
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void toggleExpanded();

signals:
    void changed();

private:
    struct Options {
        bool again = false;
        bool retry = false;
    };

    Detached start();
    void ask(Options options);
    Detached pollServer();
    void follow();
    bool transcribesByItself() const;
    std::optional<Duration> audioLength() const;
    QString pendingText() const;

    Services _services;
    QPointer<matrix::Client> _client;
    matrix::EventPtr _event;
    std::optional<Transcript> _transcript;
    std::optional<ServerTranscriptionStatus> _serverStatus;
    Timer _tick;
    bool _expanded = false;
    bool _requested = false;
    bool _polling = false;
};

}  // namespace ostrel
