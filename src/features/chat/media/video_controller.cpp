/*
 * Gives a video or GIF message its poster, label and duration, and opens the player for it. A
 * poster comes from the cache or, if the event announces one, from a download that fills the
 * cache. Failures go to the usage log under a name that depends on whether the message is a GIF.
 */
#include "features/chat/media/video_controller.h"

#include "core/analyse/nutzer_analyse.h"
#include "core/utils/format.h"
#include "features/chat/media/attachment_names.h"
#include "features/chat/media/attachment_strings.h"
#include "features/chat/media/media_pages.h"
#include "features/chat/media/thumbnail_cache.h"

namespace ostrel {

void VideoController::bind(ProviderScope& scope) {
    _services.emplace(scope.get(attachmentBytesLoaderProvider), scope.get(thumbnailCacheProvider),
                      scope.get(mediaPagesProvider), scope.get(nutzerAnalyseProvider));
}

Detached VideoController::loadPoster() {
    // Both are read before the wait, because the part may show another message when the download
    // ends.
    const QString key = view().eventId.toString();
    _poster = {view().identity, _services->cache.get(key).value_or(QByteArray())};
    if (!_poster.isEmpty() || !announcesThumbnail(*view().displayEvent)) co_return;

    const int started = generation();
    const QString kind = failureKind();
    try {
        const QByteArray bytes = co_await _services->loadBytes(
            view().displayEvent, matrix::AttachmentPart::thumbnail, {.maxBytes = ThumbnailCache::kMaxBytes});
        // Stored before the generation is checked: the bytes fit their key even if this part has
        // moved on, and a later look at the message finds them.
        _services->cache.put(key, bytes);
        // Without this check a slow download could put its poster on the message that came after.
        if (started != generation()) co_return;
        _poster.bytes = bytes;
        emit changed();
    } catch (const std::exception&) {
        // The poster stays empty and the user is told nothing here; the failure is only recorded.
        recordMediaFailure(_services->analyse, kind, std::current_exception());
    }
}

QString VideoController::label() const {
    const QString name = shownFileName(view().fileName);
    return name.isEmpty() ? AttachmentStrings().video() : name;
}

QString VideoController::durationText() const {
    return view().durationMs ? formatPlaybackDuration(Duration(*view().durationMs)) : QString();
}

Detached VideoController::openPlayer() {
    co_await _services->pages.openPlayer(view().displayEvent, view().fileName);
}

QString VideoController::failureKind() const {
    return view().isGif ? QString("gif-vorschau") : QString("videovorschau");
}

void VideoController::reportUndecodable(const QString& reason) {
    // The reason comes as plain text and is wrapped in an exception to take the same path as a
    // failed load. A GIF is reported as "gif-vorschau-dekodieren".
    recordMediaFailure(_services->analyse, failureKind() + "-dekodieren",
                       std::make_exception_ptr(ImageError(reason)));
}

}  // namespace ostrel
