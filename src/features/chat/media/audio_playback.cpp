/*
 * Holds the player of one audio bubble and feeds it from the message's file. `load` makes the
 * player if there is none, marks the loading with `changed` at both ends and turns an exception
 * into a snack and a false result. `reset` drops the player and returns to the state before the
 * first tap.
 */
#include "features/chat/media/audio_playback.h"

#include "core/overlays/overlays.h"
#include "features/chat/media/attachment_files.h"

namespace ostrel {

AudioPlayback::AudioPlayback(AttachmentFiles& files, const MediaBackend& backend, Overlays& overlays)
    : _files(files), _backend(backend), _overlays(overlays) {}

MediaPlayer& AudioPlayback::ensurePlayer() {
    // The signals are connected once, when the player is made; later calls return the same one.
    if (_player) return *_player;
    _player = std::make_unique<MediaPlayer>(_backend, MediaPlayer::Kind::audio);
    connect(_player.get(), &MediaPlayer::stateChanged, this, &AudioPlayback::changed);
    connect(_player.get(), &MediaPlayer::durationChanged, this, &AudioPlayback::changed);
    connect(_player.get(), &MediaPlayer::positionChanged, this, &AudioPlayback::positionChanged);
    connect(_player.get(), &MediaPlayer::completed, this, &AudioPlayback::completed);
    connect(_player.get(), &MediaPlayer::failed, this, [this](const QString& message) {
        _overlays.showErrorSnack(std::make_exception_ptr(PlaybackError(message)));
    });
    return *_player;
}

Task<bool> AudioPlayback::load(matrix::EventPtr event) {
    _isLoading = true;
    emit changed();
    bool isLoaded = true;
    try {
        co_await _files.loadAudioInto(ensurePlayer(), event);
    } catch (const std::exception&) {
        isLoaded = false;
        _overlays.showErrorSnack(std::current_exception());
    }
    _isLoading = false;
    emit changed();
    co_return isLoaded;
}

void AudioPlayback::reset() {
    _player.reset();
    // A load cancelled along with the player does not reach its own last lines, so the flag is
    // cleared here.
    _isLoading = false;
}

}  // namespace ostrel
