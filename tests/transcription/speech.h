#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include "support/scripted_server.h"

namespace ostrel::test {

/// Says `words` as Ogg Opus, as a voice message carries them.
QByteArray spoken(const QString& words);

/// The words of `audio` in any container, as the speech engine hears them among the sentences of `grammar`.
QString recognised(const QByteArray& audio, const QStringList& grammar);

/// The homeserver's transcription extension in front of Synapse: every upload is heard by the speech engine
/// with the test's grammar, and what it was asked is recorded.
class TranscribingHomeserver : public ScriptedServer {
public:
    explicit TranscribingHomeserver(QStringList grammar);

    /// What the running job says about itself on the status endpoint.
    void answerStatus(Answer answer);
    QList<ServedRequest> uploads() const { return requests("POST", "^/_ostrel/v1/transcribe$"); }
    QList<ServedRequest> statusQueries() const { return requests("GET", "^/_ostrel/v1/transcribe/status$"); }

    const QStringList grammar;
    /// The most uploads that were answered at the same time.
    int mostAtOnce = 0;

private:
    int _inFlight = 0;
};

/// A sound server of the test's own whose only input hears what `say` speaks into the room.
class SpeakingMicrophone {
public:
    SpeakingMicrophone();
    ~SpeakingMicrophone();

    /// Returns once the words have been played.
    void say(const QString& words);

private:
    QTemporaryDir _folder;
    QProcess _server;
};

/// The multipart field `name` of a form upload.
QByteArray formField(const ServedRequest& request, const QByteArray& name);

}  // namespace ostrel::test
