#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <stop_token>

#include <QHash>
#include <QObject>
#include <QPointer>

#include "base/provider.h"
#include "base/task.h"
#include "features/transcription/transcript.h"
#include "matrix/event.h"
#include "matrix/forward.h"

namespace ostrel {

class AiSettingsController;
class LocaleController;
class NutzerAnalyse;
class ServerTranscriber;
class TranscriptionPrefsController;
class TranscriptStore;
class TranscriptStores;

/// The audio of a voice message, and its MIME type.
struct VoiceAudio {
    QByteArray bytes;
    QString mimeType;
};

/// The trimmed "info"."mimetype" of a voice message, else "audio/ogg".
QString voiceMimeTypeOf(JsonView content);

struct TranscriptRequestOptions {
    /// Transcribes anew even a finished transcript.
    bool again = false;
    /// Tries again after a failure, a cancel or a missing service.
    bool retry = false;
};

/// Transcribes voice messages one after another, for the whole run, and holds the state of every one that it
/// was asked about. It picks the homeserver's extension or the user's AI service for each job, keeps the
/// texts in the active account's store, hands them to the user's other devices, and holds jobs back while the
/// homeserver cannot be reached, taking them up again when it answers.
class TranscriptionController : public QObject {
    Q_OBJECT

public:
    static constexpr Duration kUnreachableMemory = 30s;
    static constexpr Duration kBusyWait = 20s;
    static constexpr int kBusyAttempts = 3;
    static constexpr Duration kVoiceTimeout = 3360s;

    using AudioLoader = std::function<Task<VoiceAudio>()>;

    struct Services {
        TranscriptStores& stores;
        const TranscriptionPrefsController& prefs;
        AiSettingsController& ai;
        const ServerTranscriber& server;
        const LocaleController& locale;
        NutzerAnalyse& analyse;
        Clock& clock;
    };

    using RequestOptions = TranscriptRequestOptions;

    explicit TranscriptionController(Services services);
    ~TranscriptionController() override;

    /// None when nothing is known of the event.
    std::optional<Transcript> transcriptOf(const QString& eventId) const;

    /// Queues the voice message of the client's room unless its transcript is known or on its way; returns
    /// once it is queued or answered otherwise.
    Task<> request(matrix::Client& client, matrix::EventPtr event, std::optional<Duration> audioLength,
                   RequestOptions options = {});
    Task<> requestWith(QString eventId, RequestOptions options, std::optional<Duration> audioLength,
                       QPointer<matrix::Client> client, AudioLoader loader, std::optional<QString> roomId);
    /// True when a finished transcript is in the state now: known, stored, or shared by the user's devices
    /// in an unencrypted room.
    Task<bool> restore(QString eventId, QPointer<matrix::Room> room);
    std::optional<QString> cachedText(const QString& eventId) const;
    /// The text of a composer's recording, or none without any service. The state is left alone.
    Task<std::optional<QString>> dictate(QByteArray audio, QString mimeType, Duration length,
                                         QPointer<matrix::Client> client, std::stop_token cancel);
    Task<ServerTranscriptionOffer> serverOffer(matrix::Client& client);
    Task<bool> serverOffers(matrix::Client& client);

    void cancel(const QString& eventId);
    /// Takes a transcript that another device of the user made.
    void adopt(const QString& eventId, const QString& text);
    /// Deletes every transcript of the active account, here and in its rooms' account data. Queued and
    /// running jobs are stopped, and a late result is dropped.
    Task<> clearAll();

signals:
    void transcriptChanged(const QString& eventId);

private:
    struct Job;
    struct Result {
        QString text;
        TranscriptSource source;
    };

    void set(const QString& eventId, std::optional<Transcript> transcript);
    void reset();
    void enqueue(std::shared_ptr<Job> job);
    void stop(const QString& eventId);
    Detached work();
    Task<> run(std::shared_ptr<Job> job);
    Task<std::optional<Result>> transcribe(std::shared_ptr<Job> job);
    Task<TranscriptionBackend> backendFor(QPointer<matrix::Client> client);
    Task<ServerTranscriptionOffer> probe(QString key, QString accessToken, QUrl homeserver);
    Task<Result> viaBackend(TranscriptionBackend backend, QPointer<matrix::Client> client, QByteArray audio,
                            QString mimeType, std::function<bool()> isCancelled, std::stop_token cancel,
                            Duration timeout);
    Detached share(QPointer<matrix::Client> client, QString eventId, QString roomId, QString text);
    void requeueDeferred();
    void record(const std::exception& error, TranscriptionErrorKind kind);
    QString language() const;
    bool isServerUnreachable(const QString& key) const;

    Services _services;
    QHash<QString, Transcript> _state;
    std::deque<std::shared_ptr<Job>> _queue;
    bool _busy = false;
    std::shared_ptr<Job> _current;
    QHash<QString, Task<ServerTranscriptionOffer>> _probes;
    QHash<QString, Duration> _unreachableSince;
    QHash<QString, TranscriptionErrorKind> _unreachableKind;
    /// In the order they were deferred.
    std::vector<std::pair<QString, std::shared_ptr<Job>>> _deferred;
    /// What this run wrote to each room's shared transcripts, by account and room.
    QHash<QString, Json> _written;
};

extern const Provider<TranscriptionController> transcriptionControllerProvider;

}  // namespace ostrel
