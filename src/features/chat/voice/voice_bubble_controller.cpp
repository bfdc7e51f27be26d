#include "features/chat/voice/voice_bubble_controller.h"

#include "core/overlays/overlays.h"
#include "core/utils/format.h"
#include "features/chat/media/attachment_files.h"
#include "features/chat/now_playing.h"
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
                      scope.get(voiceTranscriptProvider));
    _services->nowPlaying.watch(this, [this](const matrix::EventId& id) {
        if (!id.isEmpty() && id != view().eventId) pause();
    });
}

void VoiceBubbleController::restart() {
    _player.reset();
    _transcript = {};
    _isLoading = false;
    _soughtFraction.reset();
    showPosition({});
}

void VoiceBubbleController::refresh() {
    _bars = normalizeWaveform(parseVoiceWaveform(view().displayEvent->content));
    if (isSent() && _transcript.isEmpty()) _transcript = _services->transcript(view().displayEvent);
}

bool VoiceBubbleController::isSent() const {
    return view().status != SendStatus::sending && view().status != SendStatus::failed;
}

QString VoiceBubbleController::timeText() const {
    if (view().status != SendStatus::sending)
        return formatPlaybackDuration(isPlaying() || _position > 0ms ? _position : total());
    const bool isEncrypting = view().event->uploadStage == matrix::UploadStage::encrypting;
    return isEncrypting ? VoiceStrings().encrypting() : VoiceStrings().uploading();
}

QString VoiceBubbleController::speedText() const {
    return _player ? QString::number(_speed) + u'×' : QString();
}

void VoiceBubbleController::toggle() {
    if (!isSent() || _isLoading) return;
    if (isPlaying()) return pause();
    if (!_player) createPlayer();
    _services->nowPlaying.set(view().eventId);
    _positionTime = _services->clock.elapsed();
    _player->play();
    if (!_player->hasSource()) load();
}

void VoiceBubbleController::pause() {
    if (!isPlaying()) return;
    _player->pause();
    _services->nowPlaying.release(view().eventId);
}

void VoiceBubbleController::seek(double fraction) {
    fraction = std::clamp(fraction, 0.0, 1.0);
    if (!_player) createPlayer();
    if (_player->hasSource() && !_isLoading) {
        const auto target = std::chrono::round<Duration>(total() * fraction);
        _player->seek(target);
        return showPosition(target);
    }
    _soughtFraction = _progress = fraction;
    emit progressChanged();
    if (!_isLoading) load();
}

void VoiceBubbleController::cycleSpeed() {
    _speed = _speed < kTopSpeed ? _speed + kSpeedStep : 1;
    if (_player) _player->setSpeed(_speed);
    emit changed();
}

void VoiceBubbleController::tick() {
    if (!isPlaying() || _isLoading) return;
    showProgress(_position +
                 std::chrono::round<Duration>((_services->clock.elapsed() - _positionTime) * _speed));
}

void VoiceBubbleController::createPlayer() {
    _player = std::make_unique<MediaPlayer>(_services->backend, MediaPlayer::Kind::audio);
    _player->setSpeed(_speed);
    connect(_player.get(), &MediaPlayer::stateChanged, this, &MessagePart::changed);
    connect(_player.get(), &MediaPlayer::durationChanged, this, &MessagePart::changed);
    connect(_player.get(), &MediaPlayer::positionChanged, this, [this] {
        // While paused the position is the one that was asked for, which the player only comes close to.
        if (isPlaying() && !_soughtFraction) showPosition(_player->position());
    });
    connect(_player.get(), &MediaPlayer::completed, this, [this] {
        seek(0);
        _services->nowPlaying.release(view().eventId);
    });
    connect(_player.get(), &MediaPlayer::failed, this, [this](const QString& message) {
        _services->overlays.showErrorSnack(std::make_exception_ptr(PlaybackError(message)));
    });
}

// Ends silently when the row has gone on to another message, since the loading dies with the player.
void VoiceBubbleController::load() {
    _isLoading = true;
    emit changed();
    try {
        co_await _services->files.loadAudioInto(*_player, view().displayEvent);
    } catch (const std::exception&) {
        pause();
        _services->overlays.showErrorSnack(std::current_exception());
    }
    _isLoading = false;
    _positionTime = _services->clock.elapsed();
    if (_soughtFraction && _player->hasSource()) seek(*std::exchange(_soughtFraction, std::nullopt));
    emit changed();
}

void VoiceBubbleController::showPosition(Duration position) {
    const Duration before = std::exchange(_position, position);
    _positionTime = _services->clock.elapsed();
    showProgress(position);
    if (before / 1s != position / 1s || (before == 0ms) != (position == 0ms)) emit changed();
}

void VoiceBubbleController::showProgress(Duration position) {
    const double totalMs = total().count();
    if (assign(_progress, totalMs > 0 ? std::clamp(position.count() / totalMs, 0.0, 1.0) : 0.0))
        emit progressChanged();
}

Duration VoiceBubbleController::total() const {
    if (_player && _player->duration() > 0ms) return _player->duration();
    if (!view().displayEvent) return {};
    return Duration(
        parseVoiceDurationMs(view().displayEvent->content).value_or(view().durationMs.value_or(0)));
}

}  // namespace ostrel
