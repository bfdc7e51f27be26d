/*
 * Drives the playing of one voice message and what its bubble shows. Playing and seeking create
 * the player on demand and start a load if there is no sound yet; a seek made before then is kept
 * as a fraction and carried out after the load. The player's reports set a position together with
 * the clock time at which it held, and each tick estimates the progress from that pair. The
 * message being played is announced to a shared service, so that others pause when a new one
 * starts.
 */
#include "features/chat/voice/voice_bubble_controller.h"

#include "core/overlays/overlays.h"
#include "core/ports/transcription_port.h"
#include "core/utils/format.h"
#include "features/chat/media/attachment_files.h"
#include "features/chat/media/now_playing.h"
#include "features/chat/voice/voice_content.h"
#include "features/chat/voice/voice_strings.h"
#include "features/chat/voice/voice_views.h"

namespace ostrel {

using matrix::SendStatus;

namespace {

constexpr double kSpeedStep = 0.5;
constexpr double kTopSpeed = 2;

}  // namespace

void VoiceBubbleController::bind(ProviderScope& scope) {
    _services.emplace(scope.get(attachmentFilesProvider), scope.get(mediaBackendProvider),
                      scope.get(nowPlayingProvider), scope.get(overlaysProvider), scope.get(clockProvider),
                      scope.get(transcriptionPortProvider));
    connect(&_services->transcription, &Port::changed, this, [this] {
        // `refresh` asks for a transcript only while there is none, so the old one is cleared
        // first.
        _transcript = {};
        if (!view().displayEvent) return;
        refresh();
        emit viewChanged();
    });
    _playback.emplace(_services->files, _services->backend, _services->overlays);
    connect(&*_playback, &AudioPlayback::changed, this, &MessagePart::changed);
    connect(&*_playback, &AudioPlayback::positionChanged, this, [this] {
        // While paused the position is the one that was asked for, which the player only comes close to.
        if (isPlaying() && !_soughtFraction) showPosition(player()->position());
    });
    connect(&*_playback, &AudioPlayback::completed, this, [this] {
        // Back at zero, the bubble shows the full length again and the next play starts from the
        // beginning.
        seek(0);
        _services->nowPlaying.release(view().eventId);
    });
    _services->nowPlaying.watch(this, [this](const matrix::EventId& id) {
        // An empty id means that nothing is announced, which is no reason to pause.
        if (!id.isEmpty() && id != view().eventId) pause();
    });
}

// Clears what belongs to the previous message. The speed is kept for the next one.
void VoiceBubbleController::restart() {
    if (_playback) _playback->reset();
    _transcript = {};
    _soughtFraction.reset();
    showPosition({});
}

void VoiceBubbleController::refresh() {
    _bars = normalizeWaveform(parseVoiceWaveform(view().displayEvent->content));
    if (isSent() && _transcript.isEmpty())
        _transcript = _services->transcription.voiceTranscript(view().event);
}

bool VoiceBubbleController::isSent() const {
    return view().status != SendStatus::sending && view().status != SendStatus::failed;
}

QString VoiceBubbleController::timeText() const {
    // A message paused partway keeps showing its position; one at zero that is not playing shows
    // the total.
    if (view().status != SendStatus::sending)
        return formatPlaybackDuration(isPlaying() || _position > 0ms ? _position : total());
    const bool isEncrypting = view().event->uploadStage == matrix::UploadStage::encrypting;
    return isEncrypting ? VoiceStrings().encrypting() : VoiceStrings().uploading();
}

QString VoiceBubbleController::speedText() const {
    return player() ? QString::number(_speed) + u'×' : QString();
}

// Does nothing during a load, so a second press does not start another.
void VoiceBubbleController::toggle() {
    if (!isSent() || isLoading()) return;
    if (isPlaying()) return pause();
    if (!player()) createPlayer();
    _services->nowPlaying.set(view().eventId);
    // The clock time is renewed because `tick` would otherwise count the pause as time played.
    _positionTime = _services->clock.elapsed();
    player()->play();
    // Playing is requested before the sound is there, so a failed load has to take it back, which
    // `load` does with `pause`.
    if (!player()->hasSource()) load();
}

void VoiceBubbleController::pause() {
    if (!isPlaying()) return;
    player()->pause();
    _services->nowPlaying.release(view().eventId);
}

void VoiceBubbleController::seek(double fraction) {
    fraction = std::clamp(fraction, 0.0, 1.0);
    if (!player()) createPlayer();
    if (player()->hasSource() && !isLoading()) {
        const auto target = std::chrono::round<Duration>(total() * fraction);
        player()->seek(target);
        return showPosition(target);
    }
    // Progress moves at once, though the sound is not there yet. Further seeks during the load
    // replace this value, so the last one counts.
    _soughtFraction = _progress = fraction;
    emit progressChanged();
    if (!isLoading()) load();
}

void VoiceBubbleController::cycleSpeed() {
    // Goes 1, 1.5, 2 and back to 1. Without a player the value is just stored, and `createPlayer`
    // passes it on.
    _speed = _speed < kTopSpeed ? _speed + kSpeedStep : 1;
    if (player()) player()->setSpeed(_speed);
    emit changed();
}

// At position 2000 ms and speed 1.5, a tick 200 ms later shows 2300 ms. `_position` itself stays
// as it was, so errors of the estimate do not add up.
void VoiceBubbleController::tick() {
    if (!isPlaying() || isLoading()) return;
    showProgress(_position +
                 std::chrono::round<Duration>((_services->clock.elapsed() - _positionTime) * _speed));
}

void VoiceBubbleController::createPlayer() {
    _playback->ensurePlayer().setSpeed(_speed);
}

// Ends silently when the row has gone on to another message, since the loading dies with the player.
Detached VoiceBubbleController::load() {
    if (!co_await _playback->load(view().displayEvent)) pause();
    // The time spent loading must not count as time played.
    _positionTime = _services->clock.elapsed();
    // The fraction is taken out before the seek, so that the player's reports are followed again.
    // If the load failed, it stays for the next attempt.
    if (_soughtFraction && player()->hasSource()) seek(*std::exchange(_soughtFraction, std::nullopt));
    emit changed();
}

void VoiceBubbleController::showPosition(Duration position) {
    const Duration before = std::exchange(_position, position);
    _positionTime = _services->clock.elapsed();
    showProgress(position);
    // The time text shows whole seconds, so 1200 to 1900 ms tells nobody, while 1900 to 2050 ms
    // does. Leaving or reaching zero counts too, since the text then switches between total and
    // position.
    if (before / 1s != position / 1s || (before == 0ms) != (position == 0ms)) emit changed();
}

void VoiceBubbleController::showProgress(Duration position) {
    const double totalMs = total().count();
    if (assign(_progress, totalMs > 0 ? std::clamp(position.count() / totalMs, 0.0, 1.0) : 0.0))
        emit progressChanged();
}

// The player's own figure wins once it is known; before that come the length stated in the event
// and then the view's. Zero means unknown, and progress then stays at 0.
Duration VoiceBubbleController::total() const {
    if (player() && player()->duration() > 0ms) return player()->duration();
    if (!view().displayEvent) return {};
    return Duration(
        parseVoiceDurationMs(view().displayEvent->content).value_or(view().durationMs.value_or(0)));
}

}  // namespace ostrel
