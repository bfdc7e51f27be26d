#include "features/chat/media/audio_controller.h"

#include "core/overlays/overlays.h"
#include "features/chat/media/attachment_names.h"
#include "features/chat/media/attachment_strings.h"
#include "features/chat/media/video_player_controller.h"
#include "features/chat/now_playing.h"

namespace ostrel {

void AudioController::bind(ProviderScope& scope) {
    _services.emplace(scope.get(attachmentFilesProvider), scope.get(mediaBackendProvider),
                      scope.get(nowPlayingProvider), scope.get(overlaysProvider));
    _services->nowPlaying.watch(this, [this](const matrix::EventId& id) {
        if (!id.isEmpty() && id != view().eventId) pause();
    });
}

void AudioController::restart() {
    _player.reset();
    _isLoading = false;
}

QString AudioController::title() const {
    const QString name = shownFileName(view().fileName);
    return name.isEmpty() ? AttachmentStrings().audio() : name;
}

QString AudioController::timeText() const {
    return _player ? playbackTimeText(*_player) : QString();
}

void AudioController::toggle() {
    if (isPlaying()) return pause();
    if (!_player) createPlayer();
    _services->nowPlaying.set(view().eventId);
    _player->play();
    if (!_player->hasSource() && !_isLoading) load();
}

void AudioController::pause() {
    if (_player) _player->pause();
}

void AudioController::createPlayer() {
    _player = std::make_unique<MediaPlayer>(_services->backend, MediaPlayer::Kind::audio);
    for (const auto signal :
         {&MediaPlayer::stateChanged, &MediaPlayer::positionChanged, &MediaPlayer::durationChanged}) {
        connect(_player.get(), signal, this, &MessagePart::changed);
    }
    connect(_player.get(), &MediaPlayer::failed, this, [this](const QString& message) {
        _services->overlays.showErrorSnack(std::make_exception_ptr(PlaybackError(message)));
    });
}

// Ends silently when the row has gone on to another message, since the loading dies with the player.
void AudioController::load() {
    _isLoading = true;
    emit changed();
    try {
        co_await _services->files.loadAudioInto(*_player, view().displayEvent);
    } catch (const std::exception&) {
        pause();
        _services->overlays.showErrorSnack(std::current_exception());
    }
    _isLoading = false;
    emit changed();
}

}  // namespace ostrel
