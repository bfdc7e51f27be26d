#include "features/chat/media/gif_controller.h"

#include "core/overlays/overlays.h"
#include "core/prefs/chat_prefs.h"
#include "core/theme/theme.h"
#include "features/chat/media/attachment_files.h"
#include "features/chat/media/media_box.h"
#include "platform/main_window.h"

namespace ostrel {
namespace {

constexpr Duration kKeepPausedPlayer = 20s;

Task<> openClip(AttachmentFiles& files, MediaPlayer& player, matrix::EventPtr event) {
    try {
        const MediaSource source = co_await files.playableMediaFor(event);
        co_await player.open(source);
    } catch (const std::exception& error) {
        qWarning("Ostrel: GIF did not play (%s)", error.what());
    }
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
    release();
    _userChoice.reset();
    apply();
}

QSizeF GifController::box() const {
    return mediaBox(view().width, view().height);
}

void GifController::toggle() {
    _userChoice = !(_player && _player->isPlaying());
    apply();
}

bool GifController::shouldPlay() const {
    const bool isSeen = _isInView && !_services->overlays.hasOpen() &&
                        _services->window.lifecycle().get() == Lifecycle::resumed;
    return isSeen &&
           _userChoice.value_or(_services->prefs.prefs().autoplayGifs && !_services->theme.reduceMotion());
}

void GifController::apply() {
    if (!shouldPlay()) {
        if (!_player) return;
        _player->pause();
        if (!_releaseTimer->isActive()) _releaseTimer->start(kKeepPausedPlayer, [this] { release(); });
        return;
    }
    _releaseTimer->stop();
    if (!_player) {
        _player = std::make_unique<MediaPlayer>(_services->backend, MediaPlayer::Kind::silentLoop);
        openClip(_services->files, *_player, view().displayEvent).detach();
        emit changed();
    }
    _player->play();
}

void GifController::release() {
    _releaseTimer->stop();
    const auto released = std::move(_player);
    emit changed();
}

}  // namespace ostrel
