/*
 * Fetches a GIF from an outside address once the user has consented, and decides whether it moves.
 * `refresh` takes the GIF from the message and starts from a clean state when it is another one;
 * changes of preference and taps then all lead to `loadIfAllowed`. That one announces the change,
 * checks the consent and fetches at most once per GIF, through the thumbnail cache.
 */
#include "features/chat/media/external_gif_controller.h"

#include "base/http_client.h"
#include "core/prefs/chat_prefs.h"
#include "core/prefs/gif_prefs.h"
#include "core/theme/theme.h"
#include "features/chat/media/media_box.h"
#include "features/chat/media/thumbnail_cache.h"

namespace ostrel {
namespace {

constexpr Duration kHeadTimeout = 30s;

Task<QByteArray> fetchGif(HttpClient& http, QUrl url) {
    try {
        // The body is bounded by what the cache would take.
        const HttpResponse response = co_await http.send(
            {.url = url, .headTimeout = kHeadTimeout, .maxBodyBytes = ThumbnailCache::kMaxBytes});
        // An error status and an exception both become empty bytes, which the caller reads as
        // failure.
        co_return response.isSuccess() ? response.body : QByteArray();
    } catch (const std::exception&) {
        co_return {};
    }
}

}  // namespace

void ExternalGifController::bind(ProviderScope& scope) {
    _services.emplace(scope.get(httpClientProvider), scope.get(thumbnailCacheProvider),
                      scope.get(chatPrefsProvider), scope.get(gifPrefsProvider), scope.get(themeProvider));
    connect(&_services->chatPrefs, &ChatPrefsController::changed, this,
            &ExternalGifController::loadIfAllowed);
    connect(&_services->gifPrefs, &GifPrefsController::changed, this, &ExternalGifController::loadIfAllowed);
    connect(&_services->theme, &Theme::reduceMotionChanged, this, &MessagePart::changed);
}

void ExternalGifController::restart() {
    // With no GIF noted, the next `refresh` takes even the same one as new and resets the rest.
    _gif = {};
}

void ExternalGifController::refresh() {
    // An edit can name another GIF, for which the user has not tapped.
    if (!assign(_gif, *inlineGifOf(view().displayEvent->content, view().rawBody))) return;
    _picture = {_gif.url.toString()};
    // Consent by tap holds for one GIF only, so it is withdrawn together with the results of the
    // last load.
    _isRequested = _hasFailed = _isLoadedByTap = false;
    _playChoice.reset();
    loadIfAllowed();
}

bool ExternalGifController::mayLoad() const {
    return _isLoadedByTap || _services->gifPrefs.prefs().enabled ||
           _services->chatPrefs.prefs().showLinkPreviews;
}

bool ExternalGifController::isPlaying() const {
    // A tap overrules both the preference and reduced motion, until the GIF changes.
    return _playChoice.value_or(_services->chatPrefs.prefs().autoplayGifs &&
                                !_services->theme.reduceMotion());
}

QSizeF ExternalGifController::box() const {
    return mediaBox(_gif.w, _gif.h, kMediaWidthPx, 1);
}

void ExternalGifController::tap() {
    if (mayLoad()) {
        // With consent already given, a tap only flips the motion; without it, the first tap just
        // gives consent.
        _playChoice = !isPlaying();
    } else {
        _isLoadedByTap = true;
    }
    loadIfAllowed();
}

Detached ExternalGifController::loadIfAllowed() {
    emit changed();
    // The order matters: without consent the flag stays unset, so that a later tap or preference
    // can still start the load.
    if (!mayLoad() || std::exchange(_isRequested, true)) co_return;
    const QString key = _picture.key;
    auto bytes = _services->cache.get(key);
    if (!bytes) {
        bytes = co_await fetchGif(_services->http, _gif.url);
        if (!bytes->isEmpty()) _services->cache.put(key, *bytes);
        // Another GIF may have taken the place meanwhile. The bytes stay in the cache under their
        // own key but are not shown here.
        if (key != _picture.key) co_return;
    }
    _picture.bytes = *bytes;
    _hasFailed = bytes->isEmpty();
    emit changed();
}

}  // namespace ostrel
