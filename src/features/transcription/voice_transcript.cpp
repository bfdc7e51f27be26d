/*
 * Keeps the state of one voice message's transcript section in step with a shared transcription
 * controller. The constructor subscribes to changes, takes in the present state through follow(),
 * then lets start() restore a stored transcript or request one. User actions only forward to the
 * shared controller; outcomes come back through transcriptChanged into follow(), which replaces
 * the local copy and steers the timer and the server poll. Mode and texts are computed from that
 * copy at each read, so `changed` must be emitted whenever something they depend on moves.
 */
#include "features/transcription/voice_transcript.h"

#include "core/utils/format.h"
#include "features/chat/voice/voice_content.h"
#include "features/transcription/server_transcriber.h"
#include "features/transcription/transcription_controller.h"
#include "features/transcription/transcription_prefs.h"
#include "features/transcription/transcription_strings.h"
#include "matrix/api/api.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"

namespace ostrel {

namespace {

constexpr Duration kTick = 1s;
constexpr Duration kServerPoll = 5s;

}  // namespace

// The default branch also serves TranscriptionErrorKind::failed, which statusText() substitutes
// when a failed transcript carries no kind.
QString voiceTranscriptFailed(TranscriptionErrorKind kind) {
    const TranscriptionStrings texts;
    switch (kind) {
        case TranscriptionErrorKind::unauthorized: return texts.failedUnauthorized();
        case TranscriptionErrorKind::tooLarge: return texts.failedTooLarge();
        case TranscriptionErrorKind::busy: return texts.failedBusy();
        case TranscriptionErrorKind::overloaded: return texts.failedOverloaded();
        case TranscriptionErrorKind::network: return texts.failedNetwork();
        case TranscriptionErrorKind::download: return texts.failedDownload();
        case TranscriptionErrorKind::empty: return texts.failedEmpty();
        default: return texts.failedOther();
    }
}

VoiceTranscriptController::VoiceTranscriptController(Services services, matrix::Client& client,
                                                     matrix::EventPtr event)
    : _services(services), _client(&client), _event(std::move(event)), _tick(services.clock) {
    _transcript = _services.controller.transcriptOf(_event->id.toString());
    connect(&_services.controller, &TranscriptionController::transcriptChanged, this,
            [this](const QString& eventId) {
                // The signal is shared by the transcripts of all messages, so changes to other
                // events are dropped here.
                if (eventId == _event->id.toString()) follow();
            });
    connect(&_services.prefs, &TranscriptionPrefsController::changed, this,
            &VoiceTranscriptController::changed);
    connect(&Strings::installed(), &ObservableBase::changed, this, &VoiceTranscriptController::changed);
    // Runs before start(), so a job that is already under way gets its ticking and polling at
    // once.
    follow();
    start();
}

Detached VoiceTranscriptController::start() {
    const QString eventId = _event->id.toString();
    matrix::Room* room = _client ? _client->room(_event->roomId) : nullptr;
    // A true result ends the matter: nothing is requested on top of what was restored.
    if (co_await _services.controller.restore(eventId, room)) co_return;
    // Evaluated after the wait, because the preference or the client may have changed while
    // restore() was suspended.
    if (transcribesByItself() && _client)
        co_await _services.controller.request(*_client, _event, audioLength());
}

bool VoiceTranscriptController::transcribesByItself() const {
    if (!_services.prefs.prefs().automatic || !_client) return false;
    const matrix::Room* room = _client->room(_event->roomId);
    // A room the client doesn't know counts as not automatic, since its encryption can't be
    // checked.
    return room && !room->isEncrypted();
}

std::optional<Duration> VoiceTranscriptController::audioLength() const {
    const auto ms = parseVoiceDurationMs(_event->content);
    return ms ? std::optional(Duration(*ms)) : std::nullopt;
}

void VoiceTranscriptController::follow() {
    _transcript = _services.controller.transcriptOf(_event->id.toString());
    // A pending transcript without a start time is still waiting, so there is no elapsed time to
    // refresh.
    const bool isRunning =
        _transcript && _transcript->phase == TranscriptPhase::pending && _transcript->startedAt;
    // An active timer is left alone; restarting it at each transcript change would keep pushing
    // the next tick back.
    if (isRunning && !_tick.isActive()) _tick.startRepeating(kTick, [this] { emit changed(); });
    if (!isRunning) _tick.stop();
    if (isRunning && _transcript->source == TranscriptSource::server) pollServer();
    emit changed();
}

// The homeserver's running time tells whether it is still busy with another message.
Detached VoiceTranscriptController::pollServer() {
    // follow() calls this at every change of a running server job, and the flag keeps that to one
    // loop per section.
    if (_polling) co_return;
    _polling = true;
    // Clears the flag on every way out, exceptions included; otherwise a later job could not be
    // polled.
    const Finally done(this, [this] { _polling = false; });
    // Checked again after each sleep, so the loop outlives its job by up to one interval. A server
    // job that starts within that interval is picked up by the same loop.
    while (_client && _transcript && _transcript->phase == TranscriptPhase::pending &&
           _transcript->source == TranscriptSource::server) {
        try {
            _serverStatus =
                co_await _services.server.status(_client->api().accessToken(), _client->homeserver());
        } catch (const TranscriptionException&) {
            // Drops the older status, so that pendingText() doesn't judge the server by an
            // outdated answer.
            _serverStatus.reset();
        }
        emit changed();
        co_await _services.clock.sleep(kServerPoll);
    }
}

VoiceTranscriptController::Mode VoiceTranscriptController::mode() const {
    // With automatic transcription a request is due without the user, so no button is offered in
    // the meantime.
    if (!_transcript) return transcribesByItself() ? Mode::hidden : Mode::button;
    switch (_transcript->phase) {
        case TranscriptPhase::pending: return Mode::pending;
        case TranscriptPhase::cancelled: return Mode::button;
        case TranscriptPhase::done: return Mode::done;
        case TranscriptPhase::failed: return Mode::failed;
        case TranscriptPhase::unavailable:
            // The note is shown to those who asked or would have to ask. Where transcription is
            // automatic and nobody asked, the section stays hidden.
            return _requested || !transcribesByItself() ? Mode::notSetUp : Mode::hidden;
    }
    return Mode::hidden;
}

QString VoiceTranscriptController::text() const {
    return _transcript && _transcript->text ? *_transcript->text : QString();
}

QString VoiceTranscriptController::statusText() const {
    const TranscriptionStrings texts;
    switch (mode()) {
        case Mode::pending: return pendingText();
        case Mode::failed:
            // Mode::failed comes only from an existing transcript, so the dereference holds.
            return voiceTranscriptFailed(_transcript->errorKind.value_or(TranscriptionErrorKind::failed));
        case Mode::notSetUp: return texts.notSetUp();
        default: return {};
    }
}

// Requires `_transcript` to be set, which Mode::pending in statusText() guarantees.
QString VoiceTranscriptController::pendingText() const {
    const TranscriptionStrings texts;
    if (!_transcript->startedAt) return texts.waiting();
    // With the clock at 70 s and a start at 58 s this gives 12 s; a start later than the clock
    // reading gives 0 rather than a negative time.
    const Duration elapsed = std::max(Duration(0), _services.clock.elapsed() - *_transcript->startedAt);
    const QString shown = formatPlaybackDuration(elapsed);
    // Tested before the estimate, because the usual duration says little while the server works on
    // something else.
    if (_transcript->source == TranscriptSource::server && serverBusyWithOther(_serverStatus, elapsed))
        return texts.serverBusy(shown);
    const auto estimate = transcriptionEstimate(_transcript->audioLength);
    if (!estimate) return texts.transcribing(shown);
    return texts.transcribing(shown) + u" · "_qs +
           texts.usuallyTakes(formatPlaybackDuration(estimate->first),
                              formatPlaybackDuration(estimate->second));
}

void VoiceTranscriptController::transcribe() {
    // Only a cancelled transcript turns the request into a retry; a first request goes out with
    // both options off.
    const bool wasCancelled = _transcript && _transcript->phase == TranscriptPhase::cancelled;
    ask({.retry = wasCancelled});
}

void VoiceTranscriptController::ask(Options options) {
    // Set even without a client, and nothing here resets it: from now on mode() answers an
    // unavailable service with the note instead of hiding.
    _requested = true;
    emit changed();
    if (!_client) return;
    // Detached because the result isn't awaited here; progress arrives through follow().
    _services.controller
        .request(*_client, _event, audioLength(), {.again = options.again, .retry = options.retry})
        .detach();
}

void VoiceTranscriptController::cancel() {
    _services.controller.cancel(_event->id.toString());
}

void VoiceTranscriptController::toggleExpanded() {
    _expanded = !_expanded;
    emit changed();
}

}  // namespace ostrel
