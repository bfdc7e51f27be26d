/*
 * Fetches the video of one message, opens it in the player and reports how far the download and
 * the playback have come. `load` runs from the constructor and can be called again after a
 * failure, since it first clears the error and the progress. Errors from the download and from the
 * player meet in `fail`, which records them and sets the text to show.
 */
#include "features/chat/media/video_player_controller.h"

#include "core/utils/describe_error.h"
#include "core/utils/format.h"

namespace ostrel {

QString playbackTimeText(const MediaPlayer& player) {
    // Without a known length there is no text at all, rather than a position beside a zero.
    if (player.duration() <= Duration{}) return {};
    return formatPlaybackDuration(player.position()) + " / " + formatPlaybackDuration(player.duration());
}

VideoPlayerController::VideoPlayerController(const MediaPages::Services& services, matrix::EventPtr event,
                                             QString title)
    : _services(services),
      _event(std::move(event)),
      _title(std::move(title)),
      _saver(services.files, services.overlays, _event, SaveController::Feedback::always),
      _player(services.backend, MediaPlayer::Kind::video) {
    connect(&_player, &MediaPlayer::positionChanged, this, &VideoPlayerController::timeChanged);
    connect(&_player, &MediaPlayer::durationChanged, this, &VideoPlayerController::timeChanged);
    connect(&_player, &MediaPlayer::failed, this,
            [this](const QString& message) { fail(std::make_exception_ptr(PlaybackError(message))); });
    // Comes after the connections, so that a failure during the first load is not missed.
    load();
}

Detached VideoPlayerController::load() {
    _error = _progressText = QString();
    _progress = -1;
    emit changed();
    // No `play` follows `open` below, so the start of playback rests on this call.
    _player.play();
    const auto onProgress = [self = QPointer(this)](qint64 received, std::optional<qint64> total) {
        if (self) self->showProgress(received, total);
    };
    try {
        const MediaSource source = co_await _services.files.playableMediaFor(_event, onProgress);
        co_await _player.open(source);
        // `ready` reads the player's source, which `open` has just set, so the page must be told
        // to read it again.
        emit changed();
    } catch (const std::exception&) {
        fail(std::current_exception());
    }
}

void VideoPlayerController::showProgress(qint64 received, std::optional<qint64> total) {
    _progress = progressFraction(received, total);
    // A total of 0 is still written out here, while the fraction counts as unknown.
    _progressText = formatFileSize(received) + (total ? " / " + formatFileSize(*total) : QString());
    emit changed();
}

void VideoPlayerController::fail(const std::exception_ptr& error) {
    recordMediaFailure(_services.analyse, "video-oeffnen", error);
    _error = describeError(error);
    emit changed();
}

qreal VideoPlayerController::played() const {
    // With no length yet the fraction is -1, which is raised to 0 for the seek bar.
    return std::max(progressFraction(_player.position().count(), _player.duration().count()), 0.0);
}

void VideoPlayerController::seekTo(qreal part) {
    // The product is a fractional duration and has to be rounded explicitly: 0.5 of 75 s seeks to
    // 37.5 s.
    _player.seek(std::chrono::round<Duration>(_player.duration() * part));
}

}  // namespace ostrel
