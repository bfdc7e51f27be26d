/*
 * Plays a GIF clip while it is in view, uncovered and the app is in the foreground. Whatever bears
 * on that ends in `apply`, which compares `shouldPlay` with the player at hand and opens, resumes
 * or pauses it. A paused player is kept for a while and then released, so scrolling back soon
 * costs no new download. A clip that starts by itself is bounded in size; one that outgrows the
 * bound is let go and waits for a tap.
 */
#include "features/chat/media/gif_controller.h"

#include "base/event_loop.h"
#include "core/overlays/overlays.h"
#include "core/prefs/chat_prefs.h"
#include "core/theme/theme.h"
#include "features/chat/media/attachment_files.h"
#include "features/chat/media/attachment_loader.h"
#include "features/chat/media/media_box.h"
#include "platform/main_window.h"

namespace ostrel {
namespace {

constexpr Duration kKeepPausedPlayer = 20s;

/// Ends the download of a clip to be decrypted once it passes `maxBytes`, as the HTTP client ends one that
/// passes its own bound.
AttachmentProgress endingPast(std::optional<qint64> maxBytes) {
    // An empty function means no bound.
    if (!maxBytes) return {};
    // Exactly `maxBytes` still passes. Throwing from the progress callback is what ends the
    // download, with the kind of error that `isTooLarge` is asked about later.
    return [maxBytes = *maxBytes](qint64 received, std::optional<qint64>) {
        if (received > maxBytes) {
            throw HttpError(HttpError::Kind::tooLarge,
                            QStringLiteral("The clip is larger than %1 bytes").arg(maxBytes));
        }
    };
}

}  // namespace

void GifController::bind(ProviderScope& scope) {
    _services.emplace(scope.get(attachmentFilesProvider), scope.get(mediaBackendProvider),
                      scope.get(chatPrefsProvider), scope.get(themeProvider), scope.get(overlaysProvider),
                      scope.get(mainWindowProvider));
    _releaseTimer.emplace(scope.get(clockProvider));
    connect(this, &GifController::inViewChanged, this, &GifController::apply);
    connect(&_services->prefs, &ChatPrefsController::changed, this, &GifController::apply);
    connect(&_services->theme, &Theme::reduceMotionChanged, this, &GifController::apply);
    connect(&_services->overlays, &Overlays::changed, this, &GifController::apply);
    connect(&_services->window.lifecycle(), &ObservableBase::changed, this, &GifController::apply);
}

void GifController::restart() {
    // The old player goes first, or `apply` would resume the clip of the previous message.
    release();
    _userChoice.reset();
    _isLargerThanStated = false;
    apply();
}

QSizeF GifController::box() const {
    return mediaBox(view().width, view().height);
}

void GifController::toggle() {
    // Without a player this gives true, so the first tap on a waiting clip starts it.
    _userChoice = !(_player && _player->isPlaying());
    apply();
}

bool GifController::isSmall() const {
    // An absent size compares below any number, so `>= 1` turns it away like a stated 0. At 3 MiB,
    // 3145728 bytes still pass and 3145729 do not.
    return !_isLargerThanStated && view().size >= 1 && view().size <= kMaxUnaskedGifBytes;
}

bool GifController::shouldPlay() const {
    const bool isSeen = _isInView && !_services->overlays.hasOpen() &&
                        _services->window.lifecycle().get() == Lifecycle::resumed;
    const bool playsByItself =
        _services->prefs.prefs().autoplayGifs && !_services->theme.reduceMotion() && isSmall();
    // A tap replaces the preference, reduced motion and size, but not the need to be seen.
    return isSeen && _userChoice.value_or(playsByItself);
}

void GifController::apply() {
    if (!shouldPlay()) {
        if (!_player) return;
        _player->pause();
        // `apply` runs on many unrelated changes; restarting a running timer each time would keep
        // putting off the release.
        if (!_releaseTimer->isActive()) _releaseTimer->start(kKeepPausedPlayer, [this] { release(); });
        return;
    }
    // Back in view within the 20 seconds, the clip goes on with the player it has.
    _releaseTimer->stop();
    if (!_player) {
        _player = std::make_unique<MediaPlayer>(_services->backend, MediaPlayer::Kind::silentLoop);
        // A tap has no bound; a clip that plays by itself has the one that let it.
        openClip(*_player, _userChoice ? std::nullopt : std::optional(kMaxUnaskedGifBytes));
        emit changed();
    }
    _player->play();
}

Detached GifController::openClip(MediaPlayer& player, std::optional<qint64> maxBytes) {
    // The event is held here because the view may show another message after the first wait.
    const matrix::EventPtr event = view().displayEvent;
    try {
        MediaSource source = co_await _services->files.playableMediaFor(event, endingPast(maxBytes));
        // The bound is set on the source as well, for a clip that is downloaded by the player
        // rather than decrypted beforehand.
        source.maxBytes = maxBytes;
        co_await player.open(source);
    } catch (const std::exception& error) {
        qWarning("Ostrel: GIF did not play (%s)", error.what());
        if (maxBytes && isTooLarge(std::current_exception())) {
            // It waits for a tap now, which opens it afresh; the player goes once its opening has ended.
            _isLargerThanStated = true;
            post(*this, [this] {
                release();
                apply();
            });
        }
    }
}

void GifController::release() {
    _releaseTimer->stop();
    // `player()` is already null when `changed` goes out, so views let go of the player before it
    // is destroyed at the end of the function.
    const auto released = std::move(_player);
    emit changed();
}

}  // namespace ostrel
