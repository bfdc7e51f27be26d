/*
 * Turns voice messages into text, one queued job at a time, and announces the state of each
 * message by its event id. A request first looks for a known text in memory, in the active store
 * and in the room's shared transcripts, and only then queues a job, which picks a backend, loads
 * the audio and has it transcribed. The result goes to the store the job was queued for, then to
 * the user's other devices if sharing is on, and is shown only if that store is still active. Jobs
 * that meet an unreachable homeserver are parked until a later probe gets through. Dictation uses
 * the same backends but bypasses the queue.
 */
#include "features/transcription/transcription_controller.h"

#include "base/async.h"
#include "core/ai/ai_settings.h"
#include "core/analyse/nutzer_analyse.h"
#include "core/l10n/locale_controller.h"
#include "features/transcription/server_transcriber.h"
#include "features/transcription/transcript_sharing.h"
#include "features/transcription/transcript_store.h"
#include "features/transcription/transcription_prefs.h"
#include "matrix/api/api.h"
#include "matrix/client.h"
#include "matrix/media/media.h"
#include "matrix/rooms/room.h"

namespace ostrel {

namespace {

constexpr char kArea[] = "transkription";

/// Only the backend choice throws it: the homeserver was found unreachable a moment ago.
class ServerUnreachable : public TranscriptionException {
public:
    using TranscriptionException::TranscriptionException;
};

// Runs when the job's turn comes, possibly long after the request, so the client is checked here
// and not when the loader is made.
Task<VoiceAudio> loadVoice(QPointer<matrix::Client> client, matrix::EventPtr event) {
    if (!client) throw Error("The account is gone");
    QByteArray bytes = co_await client->media().downloadAttachment(event);
    co_return VoiceAudio{.bytes = std::move(bytes), .mimeType = voiceMimeTypeOf(event->content)};
}

QString errorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const Error& failure) {
        return failure.message();
    } catch (const std::exception& failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
        return u"unknown"_qs;
    }
}

// Other kinds, such as auth or rateLimited, count as failed.
TranscriptionErrorKind kindOf(const AiException& error) {
    return error.kind() == AiErrorKind::network || error.kind() == AiErrorKind::timeout
               ? TranscriptionErrorKind::network
               : TranscriptionErrorKind::failed;
}

QString nameOf(AiErrorKind kind) {
    // The enum value is the index, so the names must stand in the order of the enumerators. An
    // index past the end gives an empty string.
    static const QStringList kNames{"auth",        "badRequest", "badResponse", "network",
                                    "rateLimited", "server",     "timeout"};
    return kNames.value(static_cast<int>(kind));
}

}  // namespace

// A blank type counts as missing: "  " gives audio/ogg, while " audio/mp4 " gives audio/mp4.
QString voiceMimeTypeOf(JsonView content) {
    const QString type = content["info"]["mimetype"].toString().trimmed();
    return type.isEmpty() ? u"audio/ogg"_qs : type;
}

// One piece of work with the client and store it was queued for, so that switching accounts does
// not redirect its result. It is shared between the queue, the coroutines that run it and the list
// of deferred jobs.
struct TranscriptionController::Job {
    QString eventId;
    std::optional<QString> roomId;
    std::optional<Duration> audioLength;
    QPointer<matrix::Client> client;
    std::shared_ptr<TranscriptStore> store;
    AudioLoader loader;
    bool cancelled = false;
    std::stop_source stop;
    /// Finishes without a result the moment the job is cancelled or overtaken.
    Completer<std::optional<Result>> race;

    /// The same work, afresh.
    std::shared_ptr<Job> renewed() const {
        // The flag, the stop source and the race start new: a stop once requested cannot be taken
        // back, and the old race has already finished.
        return std::make_shared<Job>(Job{.eventId = eventId,
                                         .roomId = roomId,
                                         .audioLength = audioLength,
                                         .client = client,
                                         .store = store,
                                         .loader = loader});
    }
    void cancel() {
        // Set before the race completes, because run() reads it on waking. Otherwise the empty
        // result would pass for "no backend" and show the message as unavailable.
        cancelled = true;
        stop.request_stop();
        race.complete(std::nullopt);
    }
};

TranscriptionController::TranscriptionController(Services services) : _services(services) {
    connect(&_services.stores, &TranscriptStores::activeChanged, this, &TranscriptionController::reset);
}

TranscriptionController::~TranscriptionController() {
    for (const auto& job : _queue) job->cancel();
    if (_current) _current->cancel();
}

std::optional<Transcript> TranscriptionController::transcriptOf(const QString& eventId) const {
    const auto found = _state.constFind(eventId);
    return found == _state.cend() ? std::nullopt : std::optional(*found);
}

// Equal states are dropped here, so listeners hear only of real changes; nullopt removes the
// entry.
void TranscriptionController::set(const QString& eventId, std::optional<Transcript> transcript) {
    const auto before = transcriptOf(eventId);
    if (before == transcript) return;
    transcript ? void(_state.insert(eventId, *transcript)) : void(_state.remove(eventId));
    emit transcriptChanged(eventId);
}

// Another account is active: its texts are another's. Jobs that run finish for the store they were queued
// for.
void TranscriptionController::reset() {
    _deferred.clear();
    // The ids are copied and the map emptied before the first signal, so a listener that asks for
    // any of them already finds nothing and may change the map without disturbing the loop.
    const QStringList known = _state.keys();
    _state.clear();
    for (const QString& eventId : known) emit transcriptChanged(eventId);
}

Task<> TranscriptionController::request(matrix::Client& client, matrix::EventPtr event,
                                        std::optional<Duration> audioLength, RequestOptions options) {
    QPointer<matrix::Client> guarded(&client);
    // The closure only passes copies on to loadVoice(), so a renewed job can call it again.
    AudioLoader loader = [guarded, event] { return loadVoice(guarded, event); };
    co_await requestWith(event->id.toString(), options, audioLength, guarded, std::move(loader),
                         event->roomId.toString());
}

// Without options, a request does nothing for a message that already has a state, unless that
// state is a deferred failure. `retry` also gets past failed, cancelled and unavailable ones;
// `again` even past a finished text and without looking in the store. A pending message is left
// alone in each case.
Task<> TranscriptionController::requestWith(QString eventId, RequestOptions options,
                                            std::optional<Duration> audioLength,
                                            QPointer<matrix::Client> client, AudioLoader loader,
                                            std::optional<QString> roomId) {
    const auto known = transcriptOf(eventId);
    if (known && known->phase == TranscriptPhase::pending) co_return;
    if (!options.again) {
        if (known && known->phase == TranscriptPhase::done) co_return;
        if (known && !options.retry && !known->deferred) co_return;
        QPointer<matrix::Room> room = client && roomId ? client->room(matrix::RoomId(*roomId)) : nullptr;
        if (co_await restore(eventId, room)) co_return;
        // Another request may have queued it meanwhile.
        if (const auto now = transcriptOf(eventId); now && now->phase == TranscriptPhase::pending) co_return;
    }
    // Forgets the failed probe, so the homeserver is asked anew at once instead of counting as
    // unreachable until kUnreachableMemory has passed.
    if ((options.retry || options.again) && client) _unreachableSince.remove(client->homeserver().toString());
    // Without this, the next successful probe could queue the parked job beside the new one.
    std::erase_if(_deferred, [&](const auto& entry) { return entry.first == eventId; });
    set(eventId, Transcript{.phase = TranscriptPhase::pending, .audioLength = audioLength});
    // The pending state is set before this, since the queue may start on the job at once. The
    // store is fixed now, so a later switch of accounts cannot send the text to the wrong one.
    enqueue(std::make_shared<Job>(Job{.eventId = eventId,
                                      .roomId = roomId,
                                      .audioLength = audioLength,
                                      .client = client,
                                      .store = _services.stores.active(),
                                      .loader = std::move(loader)}));
}

void TranscriptionController::enqueue(std::shared_ptr<Job> job) {
    _queue.push_back(std::move(job));
    work();
}

// The single loop that empties the queue. If B is queued while A runs, the call made for B returns
// at once and the loop already running takes B after A.
Detached TranscriptionController::work() {
    if (_busy) co_return;
    _busy = true;
    const Finally idle(this, [this] {
        _current.reset();
        _busy = false;
    });
    while (!_queue.empty()) {
        // From here on stop() and clearAll() find the job as the current one and no longer in the
        // queue.
        _current = _queue.front();
        _queue.pop_front();
        co_await run(_current);
    }
}

Task<> TranscriptionController::run(std::shared_ptr<Job> job) {
    using enum TranscriptionErrorKind;
    // The work runs on its own and reports to the race, while this coroutine waits for the race
    // only. Cancelling therefore frees the queue at once, even if a download is still going. An
    // exception from transcribe() comes out of the await below.
    forwardOutcome(transcribe(job), job->race).detach();
    const QString& id = job->eventId;
    try {
        const auto result = co_await job->race.task();
        // Whoever cancelled the job decides what is shown, so the state is left alone here and in
        // the handlers below.
        if (job->cancelled) co_return;
        // No result without a cancellation means that no backend is available.
        if (!result) {
            set(id, Transcript{.phase = TranscriptPhase::unavailable});
            co_return;
        }
        // Goes to the job's own store, even when another account is active by now.
        co_await job->store->write(id, result->text);
        // Deleting the transcripts cancels the job; the text it wrote meanwhile goes with them.
        if (job->cancelled) co_return;
        // Comes before the comparison of stores, so a text finished after a switch is still shared
        // through the account it belongs to.
        if (job->roomId && _services.prefs.prefs().share) share(job->client, id, *job->roomId, result->text);
        // Another account is shown now; the text is saved but must not appear in its state.
        if (job->store != _services.stores.active()) co_return;
        set(id, Transcript{.phase = TranscriptPhase::done, .text = result->text, .source = result->source});
    } catch (const ServerUnreachable& error) {
        if (job->cancelled) co_return;
        // The job is kept with its loader and store so that requeueDeferred() can renew it. This
        // handler has to stand before the one for TranscriptionException, its base class, which
        // would otherwise take the error and park nothing.
        _deferred.emplace_back(id, job);
        record(error, error.kind());
        set(id, Transcript{.phase = TranscriptPhase::failed, .errorKind = error.kind(), .deferred = true});
    } catch (const TranscriptionException& error) {
        if (job->cancelled) co_return;
        // Shown like a missing backend, and not recorded as an error.
        if (error.kind() == notOffered) {
            set(id, Transcript{.phase = TranscriptPhase::unavailable});
            co_return;
        }
        record(error, error.kind());
        set(id, Transcript{.phase = TranscriptPhase::failed, .errorKind = error.kind()});
    } catch (const AiException& error) {
        if (job->cancelled) co_return;
        record(error, kindOf(error));
        set(id, Transcript{.phase = TranscriptPhase::failed, .errorKind = kindOf(error)});
    } catch (const std::exception& error) {
        if (job->cancelled) co_return;
        record(error, failed);
        set(id, Transcript{.phase = TranscriptPhase::failed, .errorKind = failed});
    }
}

Task<std::optional<TranscriptionController::Result>> TranscriptionController::transcribe(
    std::shared_ptr<Job> job) {
    using enum TranscriptionErrorKind;
    const TranscriptionBackend backend = co_await backendFor(job->client);
    // Checked before the state is set: a cancelled job would otherwise put its message back to
    // pending, over what cancel() or adopt() has set.
    if (backend == TranscriptionBackend::none || job->cancelled) co_return std::nullopt;
    set(job->eventId,
        Transcript{.phase = TranscriptPhase::pending,
                   .source = backend == TranscriptionBackend::server ? TranscriptSource::server
                                                                     : TranscriptSource::provider,
                   .startedAt = _services.clock.elapsed(),
                   .audioLength = job->audioLength});
    VoiceAudio audio;
    try {
        audio = co_await job->loader();
    } catch (...) {
        // Whatever the loader throws becomes a download failure with its message as the detail, so
        // run() does not mistake it for a failure of the backend.
        throw TranscriptionException(download, errorText(std::current_exception()));
    }
    if (job->cancelled) co_return std::nullopt;
    if (audio.bytes.isEmpty()) throw TranscriptionException(download, u"empty file"_qs);
    // A job is stopped in two ways: the token reaches the request to the homeserver, and the
    // callback ends the wait between two attempts.
    co_return co_await viaBackend(
        backend, job->client, std::move(audio.bytes), std::move(audio.mimeType),
        [job] { return job->cancelled; }, job->stop.get_token(), kVoiceTimeout);
}

// Prefers the homeserver if the user wants it. Only a server that does not offer transcription
// leads on to the provider; one that cannot be reached throws, so a short outage does not send the
// audio elsewhere.
Task<TranscriptionBackend> TranscriptionController::backendFor(QPointer<matrix::Client> client) {
    const TranscriptionPrefs prefs = _services.prefs.prefs();
    if (prefs.useServer && client) {
        // Taken before the await, since the client may be gone after it.
        const QString key = client->homeserver().toString();
        switch (co_await serverOffer(*client)) {
            case ServerTranscriptionOffer::offered: co_return TranscriptionBackend::server;
            case ServerTranscriptionOffer::unreachable:
                throw ServerUnreachable(_unreachableKind.value(key, TranscriptionErrorKind::network));
            case ServerTranscriptionOffer::notOffered: break;
        }
    }
    // A configured provider without a model name, or with a blank one, counts as none.
    const bool hasModel = !_services.ai.transcribeModel().trimmed().isEmpty();
    co_return _services.ai.isConfigured() && hasModel ? TranscriptionBackend::provider
                                                      : TranscriptionBackend::none;
}

bool TranscriptionController::isServerUnreachable(const QString& key) const {
    const auto since = _unreachableSince.constFind(key);
    // At exactly kUnreachableMemory the failure no longer counts and the server is asked again.
    return since != _unreachableSince.cend() && _services.clock.elapsed() - *since < kUnreachableMemory;
}

Task<ServerTranscriptionOffer> TranscriptionController::serverOffer(matrix::Client& client) {
    const QUrl homeserver = client.homeserver();
    const QString accessToken = client.api().accessToken();
    // Without an address or a token there is nothing to ask, and the provider may step in.
    if (homeserver.isEmpty() || accessToken.isEmpty()) co_return ServerTranscriptionOffer::notOffered;
    const QString key = homeserver.toString();
    if (isServerUnreachable(key)) co_return ServerTranscriptionOffer::unreachable;
    // A probe that got an answer stays in the map, so later calls reuse it; probe() removes itself
    // after a failure.
    auto running = _probes.find(key);
    // Concurrent callers share one query.
    if (running == _probes.end()) running = _probes.insert(key, probe(key, accessToken, homeserver));
    // Awaits a copy, because probe() may remove the map's entry while this waits.
    co_return co_await Task<ServerTranscriptionOffer>(running.value());
}

Task<bool> TranscriptionController::serverOffers(matrix::Client& client) {
    co_return co_await serverOffer(client) == ServerTranscriptionOffer::offered;
}

Task<ServerTranscriptionOffer> TranscriptionController::probe(QString key, QString accessToken,
                                                              QUrl homeserver) {
    try {
        const auto status = co_await _services.server.status(accessToken, homeserver);
        // Any answer proves the server reachable, even one that says it does not offer
        // transcription.
        _unreachableSince.remove(key);
        if (!status) co_return ServerTranscriptionOffer::notOffered;
        // Takes up the parked jobs of other homeservers too; one whose server is still out is
        // simply parked again.
        requeueDeferred();
        co_return ServerTranscriptionOffer::offered;
    } catch (...) {
        TranscriptionErrorKind kind = TranscriptionErrorKind::network;
        try {
            throw;
        } catch (const TranscriptionException& error) {
            kind = error.kind();
        } catch (...) {
        }
        // The failed answer must not be reused. Until kUnreachableMemory has passed the time
        // stored below answers instead, and the kind lets backendFor() report the same error
        // without a new request.
        _probes.remove(key);
        _unreachableSince.insert(key, _services.clock.elapsed());
        _unreachableKind.insert(key, kind);
        co_return ServerTranscriptionOffer::unreachable;
    }
}

Task<TranscriptionController::Result> TranscriptionController::viaBackend(
    TranscriptionBackend backend, QPointer<matrix::Client> client, QByteArray audio, QString mimeType,
    std::function<bool()> isCancelled, std::stop_token cancel, Duration timeout) {
    const QString language = this->language();
    if (backend == TranscriptionBackend::server) {
        if (!client) throw TranscriptionException(TranscriptionErrorKind::failed, u"the account is gone"_qs);
        for (int attempt = 1;; ++attempt) {
            try {
                co_return Result{
                    co_await _services.server.transcribe(client->api().accessToken(), audio,
                                                         client->homeserver(), language, timeout, cancel),
                    TranscriptSource::server};
            } catch (const TranscriptionException& error) {
                // Only a busy server is asked again, and kBusyAttempts counts the first call: with
                // 3, the first two busy answers are followed by a wait and the third is thrown.
                // The audio is not moved into the call because the next attempt needs it.
                if (error.kind() != TranscriptionErrorKind::busy || attempt >= kBusyAttempts) throw;
            }
            co_await _services.clock.sleep(kBusyWait);
            // Both can change during the wait, and the next attempt uses the client. A cancelled
            // job's error goes unseen, as run() has stopped waiting for it.
            if (isCancelled() || !client)
                throw TranscriptionException(TranscriptionErrorKind::busy, u"HTTP 503"_qs);
        }
    }
    const auto provider = co_await _services.ai.buildProvider();
    if (!provider) throw TranscriptionException(TranscriptionErrorKind::notOffered);
    const QString text =
        (co_await provider->transcribe(audio, mimeType, _services.ai.transcribeModel().trimmed(), language))
            .trimmed();
    // The text is trimmed before this, so an answer of nothing but whitespace is empty as well.
    if (text.isEmpty()) throw TranscriptionException(TranscriptionErrorKind::empty);
    co_return Result{text, TranscriptSource::provider};
}

Detached TranscriptionController::share(QPointer<matrix::Client> client, QString eventId, QString roomId,
                                        QString text) {
    if (!client) co_return;
    // Built before the await, as the client may be gone afterwards. The account name is part of it
    // because two accounts can be in the same room: "a|!r" and "b|!r" are kept apart.
    const QString key = client->name() + u'|' + roomId;
    try {
        const Json written = co_await shareTranscript(*client, eventId, roomId, text, _written.value(key));
        // Null means that nothing was written to the room, so what was remembered before still
        // holds.
        if (!written.view().isNull()) _written.insert(key, written);
    } catch (const std::exception& error) {
        // Nobody awaits this, so the failure ends here; the transcript stays finished on this
        // device.
        _services.analyse.meldeBehandelt(kArea, Fehler(error), Json::object({{"art", "teilen"}}));
    }
}

void TranscriptionController::requeueDeferred() {
    // The list is emptied first, so jobs parked again later go into a new one and the loop runs
    // over a list that no longer changes.
    const auto deferred = std::exchange(_deferred, {});
    if (deferred.empty()) return;
    for (const auto& [eventId, job] : deferred) {
        const auto known = transcriptOf(eventId);
        // The message has moved on since, for example to a finished text, and must not go back to
        // pending.
        if (!known || !known->deferred) continue;
        set(eventId, Transcript{.phase = TranscriptPhase::pending, .audioLength = job->audioLength});
        _queue.push_back(job->renewed());
    }
    work();
}

// Answers true if the message ends up done without a job. Looks in memory first, then in the
// active store, then in the account data of an unencrypted room.
Task<bool> TranscriptionController::restore(QString eventId, QPointer<matrix::Room> room) {
    if (const auto known = transcriptOf(eventId); known && known->phase == TranscriptPhase::done)
        co_return true;
    const auto store = _services.stores.active();
    std::optional<QString> text = co_await store->read(eventId);
    // What an encrypted room's account data says is the server's word, which it could have written itself.
    if (!text && room && !room->isEncrypted()) {
        text = sharedTranscriptText(sharedTranscriptsOf(*room), eventId);
        // Saved here too, so the next look finds it in the store.
        if (text) co_await store->write(eventId, *text);
    }
    // After a switch of accounts the text belongs to the account before and must not enter the new
    // one's state.
    if (!text || store != _services.stores.active()) co_return false;
    set(eventId, Transcript{.phase = TranscriptPhase::done, .text = *text});
    co_return true;
}

std::optional<QString> TranscriptionController::cachedText(const QString& eventId) const {
    const auto known = transcriptOf(eventId);
    return known && known->phase == TranscriptPhase::done ? known->text : std::nullopt;
}

// Ends the work but leaves the state as it is; cancel() and adopt() set what is shown. Queued jobs
// have not started and are just dropped, while the current one has to be cancelled.
void TranscriptionController::stop(const QString& eventId) {
    std::erase_if(_queue, [&](const auto& job) { return job->eventId == eventId; });
    std::erase_if(_deferred, [&](const auto& entry) { return entry.first == eventId; });
    if (_current && _current->eventId == eventId) _current->cancel();
}

void TranscriptionController::cancel(const QString& eventId) {
    stop(eventId);
    if (const auto known = transcriptOf(eventId); known && known->phase == TranscriptPhase::pending)
        set(eventId, Transcript{.phase = TranscriptPhase::cancelled});
}

// Stops the message's own job first, or its result would later replace the text taken over. Only
// the state changes here; nothing is written to a store.
void TranscriptionController::adopt(const QString& eventId, const QString& text) {
    stop(eventId);
    set(eventId, Transcript{.phase = TranscriptPhase::done, .text = text});
}

Task<> TranscriptionController::clearAll() {
    const auto store = _services.stores.active();
    // Jobs are ended before the store is cleared, so that none of them shows its text again
    // afterwards. Those queued for another account's store go on.
    std::erase_if(_queue, [&](const auto& job) { return job->store == store; });
    if (_current && _current->store == store) _current->cancel();
    _deferred.clear();
    co_await store->clear();
    reset();
    // Otherwise the next share() would pass on the remembered content and could bring the deleted
    // texts back into the room.
    _written.clear();
    // The account may have changed during the await; the shared transcripts of the new one are not
    // to be deleted.
    if (store != _services.stores.active()) co_return;
    if (matrix::Client* client = _services.stores.activeClient()) co_await clearSharedTranscripts(*client);
}

Task<std::optional<QString>> TranscriptionController::dictate(QByteArray audio, QString mimeType,
                                                              Duration length,
                                                              QPointer<matrix::Client> client,
                                                              std::stop_token cancel) {
    // Stands outside the try, so an unreachable server reaches the caller without being recorded.
    const TranscriptionBackend backend = co_await backendFor(client);
    if (backend == TranscriptionBackend::none) co_return std::nullopt;
    if (audio.isEmpty()) throw TranscriptionException(TranscriptionErrorKind::empty);
    try {
        const Result result = co_await viaBackend(
            backend, client, std::move(audio), std::move(mimeType), [] { return false; }, cancel,
            dictationTimeout(length));
        co_return result.text.trimmed();
    } catch (const AiException& error) {
        // Recorded before the conversion, which keeps the kind but loses the provider's own error
        // and status code.
        record(error, kindOf(error));
        throw TranscriptionException(kindOf(error));
    } catch (const TranscriptionException& error) {
        record(error, error.kind());
        throw;
    }
}

void TranscriptionController::record(const std::exception& error, TranscriptionErrorKind kind) {
    Json details = Json::object({{"art", nameOf(kind)}});
    if (const auto* failure = dynamic_cast<const TranscriptionException*>(&error);
        failure && failure->detail())
        details.set("detail", *failure->detail());
    if (const auto* failure = dynamic_cast<const AiException*>(&error)) {
        details.set("ki", nameOf(failure->kind()));
        if (failure->statusCode()) details.set("status", *failure->statusCode());
    }
    _services.analyse.meldeBehandelt(kArea, Fehler(error), details);
}

// Follows the language chosen in the app, or the system's if none is chosen.
QString TranscriptionController::language() const {
    const auto choice = _services.locale.choice();
    return transcriptionLanguage(choice ? choice->locale() : QLocale::system());
}

const Provider<TranscriptionController> transcriptionControllerProvider([](ProviderScope& scope) {
    return std::make_unique<TranscriptionController>(TranscriptionController::Services{
        .stores = scope.get(transcriptStoresProvider),
        .prefs = scope.get(transcriptionPrefsProvider),
        .ai = scope.get(aiSettingsProvider),
        .server = scope.get(serverTranscriberProvider),
        .locale = scope.get(localeControllerProvider),
        .analyse = scope.get(nutzerAnalyseProvider),
        .clock = scope.get(clockProvider),
    });
});

}  // namespace ostrel
