/*
 * Drives an audio bubble: a tap makes the player, announces the message as the one now playing and
 * loads its sound if needed. Each bound controller watches that announcement and pauses when it
 * names another message, which keeps two bubbles from sounding together. The player and the
 * loading state live in an `AudioPlayback`, whose signals are passed on as `changed`.
 */
#include "features/chat/media/audio_controller.h"

#include "core/overlays/overlays.h"
#include "features/chat/media/attachment_files.h"
#include "features/chat/media/attachment_names.h"
#include "features/chat/media/attachment_strings.h"
#include "features/chat/media/now_playing.h"
#include "features/chat/media/video_player_controller.h"

namespace ostrel {

void AudioController::bind(ProviderScope& scope) {
    _nowPlaying = &scope.get(nowPlayingProvider);
    _playback.emplace(scope.get(attachmentFilesProvider), scope.get(mediaBackendProvider),
                      scope.get(overlaysProvider));
    connect(&*_playback, &AudioPlayback::changed, this, &MessagePart::changed);
    connect(&*_playback, &AudioPlayback::positionChanged, this, &MessagePart::changed);
    _nowPlaying->watch(this, [this](const matrix::EventId& id) {
        // An empty id pauses nothing.
        if (!id.isEmpty() && id != view().eventId) pause();
    });
}

void AudioController::restart() {
    if (_playback) _playback->reset();
}

QString AudioController::title() const {
    const QString name = shownFileName(view().fileName);
    return name.isEmpty() ? AttachmentStrings().audio() : name;
}

QString AudioController::timeText() const {
    return player() ? playbackTimeText(*player()) : QString();
}

void AudioController::toggle() {
    if (isPlaying()) return pause();
    MediaPlayer& player = _playback->ensurePlayer();
    _nowPlaying->set(view().eventId);
    player.play();
    // A tap during the loading starts no second download, and a player that has its source just
    // plays on.
    if (!player.hasSource() && !isLoading()) load();
}

void AudioController::pause() {
    if (player()) player()->pause();
}

// Ends silently when the row has gone on to another message, since the loading dies with the player.
Detached AudioController::load() {
    // The failure has been shown by now; pausing takes back the `play` of the tap.
    if (!co_await _playback->load(view().displayEvent)) pause();
}

}  // namespace ostrel
