/*
 * Shows the picture of an image, sticker or GIF message and picks what to fetch for it. `restart`
 * tries the cache and then `load`, which sends small GIFs to `loadGif` and otherwise asks
 * `stillSource` for the thumbnail, the original or a wait for a tap. `Asked` tells a load of its
 * own accord, which is bounded in size, from one by tap, which is not. Results land in `_state`,
 * but only if `generation()` is still what it was before the wait. Pictures that fail to decode
 * come back through `dropUndecodable` and leave the cache.
 */
#include "features/chat/media/image_controller.h"

#include "core/analyse/nutzer_analyse.h"
#include "core/prefs/chat_prefs.h"
#include "core/theme/theme.h"
#include "core/utils/format.h"
#include "features/chat/base/bubble_content.h"
#include "features/chat/media/attachment_names.h"
#include "features/chat/media/attachment_strings.h"
#include "features/chat/media/media_box.h"
#include "features/chat/media/media_pages.h"
#include "features/chat/media/thumbnail_cache.h"
#include "matrix/log.h"

namespace ostrel {
namespace {

using matrix::AttachmentPart;

// 25 MiB, the most that an original picture may have to be fetched without a tap.
constexpr qint64 kMaxUnaskedBytes = 25 * 1024 * 1024;
constexpr qreal kStickerWidthPx = 140;

/// `subject` names what failed, up to the event id: "[Ostrel] picture of ".
void warn(const QString& subject, const matrix::EventId& id, const QString& problem, const QString& reason) {
    qCWarning(matrix::matrixLog).noquote() << subject + id.toString() + u' ' + problem + " (" + reason + u')';
}

}  // namespace

void ImageController::bind(ProviderScope& scope) {
    _services.emplace(scope.get(attachmentBytesLoaderProvider), scope.get(thumbnailCacheProvider),
                      scope.get(mediaPagesProvider), scope.get(chatPrefsProvider), scope.get(themeProvider),
                      scope.get(nutzerAnalyseProvider));
    connect(&_services->prefs, &ChatPrefsController::changed, this, &MessagePart::changed);
    connect(&_services->theme, &Theme::reduceMotionChanged, this, &MessagePart::changed);
}

void ImageController::restart() {
    _state = {};
    _attachment = attachmentKey(view().displayEvent->content);
    // A small GIF skips the cache, which holds still pictures here, and goes through `load` to its
    // original file.
    if (!isInlineGif()) _state.pictureBytes = _services->cache.get(cacheKey()).value_or(QByteArray());
    if (_state.pictureBytes.isEmpty()) load(Asked::no);
}

void ImageController::refresh() {
    const QString shown = attachmentKey(view().displayEvent->content);
    // A local echo has no file on the server yet; when it gets one, that is the picture that it shows.
    if (const QString before = std::exchange(_attachment, shown); !before.isEmpty() && before != shown)
        renew();
}

QString ImageController::cacheKey() const {
    // Without a file there is no digest, so the event id keeps such messages apart.
    return _attachment.isEmpty() ? view().eventId.toString() : _attachment;
}

EncodedPicture ImageController::picture() const {
    // The moving picture wins over the still one as soon as it is there.
    return {view().identity, _state.gifBytes.isEmpty() ? _state.pictureBytes : _state.gifBytes};
}

QSizeF ImageController::box() const {
    return mediaBox(view().width, view().height, isSticker() ? kStickerWidthPx : kMediaWidthPx);
}

QString ImageController::label() const {
    const AttachmentStrings strings;
    if (isTapToLoad()) return strings.loadImage(formatFileSize(view().size.value_or(0)));
    if (hasFailed() && !isSticker()) return strings.reloadImage();
    const QString name = shownFileName(isSticker() ? view().plainBody : view().fileName);
    return !name.isEmpty() ? name : isSticker() ? strings.sticker() : strings.image();
}

bool ImageController::isGif() const {
    return view().isGif && isTappable();
}

bool ImageController::isInlineGif() const {
    // A GIF of unknown size fails `>= 1` and is treated as a large one: a still picture at first,
    // the motion on a tap.
    return isGif() && !_state.isGifTooLarge && view().size >= 1 && view().size <= kMaxUnaskedGifBytes;
}

bool ImageController::isAnimating() const {
    const bool isWanted = _state.hasUserStarted || _services->prefs.prefs().autoplayGifs;
    // Reduced motion overrules even a tap here.
    return !_state.gifBytes.isEmpty() && isWanted && !_services->theme.reduceMotion();
}

bool ImageController::offersPlay() const {
    return isGif() && !isAnimating() && !_services->theme.reduceMotion() && !_state.isLoadingGif &&
           !hasFailed();
}

bool ImageController::isTappable() const {
    return !isLottieMime(view().mimetype);
}

StillSource ImageController::stillSource(Asked asked) const {
    // The thumbnail comes first for every kind of picture, Lottie and large GIFs included. Once it
    // has failed, the lines below decide.
    if (announcesThumbnail(*view().displayEvent) && !_state.hasThumbnailFailed) return StillSource::thumbnail;
    if (isLottieMime(view().mimetype)) return StillSource::none;
    // A 30 MiB photo without a thumbnail waits for a tap, and with `Asked::byUser` goes on to the
    // original. An unknown size is not greater than the limit, so it is fetched at once and the
    // bound in `load` stops it if need be.
    if (isGif() || (view().size > kMaxUnaskedBytes && asked == Asked::no)) return StillSource::onTap;
    return StillSource::original;
}

Task<QByteArray> ImageController::fetch(AttachmentPart part, QString subject,
                                        std::optional<qint64> maxBytes) {
    const matrix::EventPtr event = view().displayEvent;
    try {
        const QByteArray bytes = co_await _services->loadBytes(event, part, {.maxBytes = maxBytes});
        // Success thus always means some bytes, and callers can take empty ones for a failure.
        if (bytes.isEmpty()) throw ImageError("The picture is empty");
        co_return bytes;
    } catch (const std::exception&) {
        warn(subject, event->id, "failed to load", errorMessage(std::current_exception()));
        throw;
    }
}

Detached ImageController::load(Asked asked) {
    // One load at a time; `_state.isLoading` must be false before `load` may call itself.
    if (_state.isLoading) co_return;
    if (isInlineGif()) {
        loadGif(asked);
        co_return;
    }
    // Another bubble of the same message may have loaded it meanwhile.
    if (const auto cached = _services->cache.get(cacheKey())) {
        _state.pictureBytes = *cached;
        _state.hasFailed = _state.isTapToLoad = false;
        emit changed();
        co_return;
    }
    const StillSource source = stillSource(asked);
    _state.hasFailed = source == StillSource::none;
    // A large GIF without a thumbnail is not marked, since its play button already offers the tap.
    _state.isTapToLoad = source == StillSource::onTap && !isGif();
    _state.isLoading = source == StillSource::thumbnail || source == StillSource::original;
    emit changed();
    if (!_state.isLoading) co_return;

    // Both are noted before the wait, after which the view may show another message with another
    // key.
    const int started = generation();
    const QString key = cacheKey();
    const bool isThumbnail = source == StillSource::thumbnail;
    QByteArray bytes;
    // A file larger than it says waits for a tap, as one that says so does.
    bool waitsForTap = false;
    try {
        // What the cache would not keep is no thumbnail; a file that the user asks for has no bound.
        bytes = co_await (
            isThumbnail
                ? fetch(AttachmentPart::thumbnail, "[Ostrel] thumbnail of ", ThumbnailCache::kMaxBytes)
                : fetch(AttachmentPart::file, "[Ostrel] picture of ",
                        asked == Asked::no ? std::optional(kMaxUnaskedBytes) : std::nullopt));
        // Stored before the generation is checked, so a download that comes too late for this row
        // still serves the next one.
        _services->cache.put(key, bytes);
    } catch (const std::exception&) {
        waitsForTap = !isThumbnail && asked == Asked::no && isTooLarge(std::current_exception());
        // A failed thumbnail is not recorded, as another source is tried next, and waiting for a
        // tap is no failure.
        if (!isThumbnail && !waitsForTap)
            recordMediaFailure(_services->analyse, "bild", std::current_exception());
    }
    if (started != generation()) co_return;
    _state.isLoading = false;
    if (bytes.isEmpty() && isThumbnail) {
        // `stillSource` passes over the thumbnail from now on, so this second call cannot come
        // back here again.
        _state.hasThumbnailFailed = true;
        load(asked);
        co_return;
    }
    _state.pictureBytes = bytes;
    _state.hasFailed = bytes.isEmpty() && !waitsForTap;
    _state.isTapToLoad = waitsForTap;
    emit changed();
}

Detached ImageController::loadGif(Asked asked) {
    // The flag is set only if there are no GIF bytes yet; a second call during the download ends
    // here.
    if (!_state.gifBytes.isEmpty() || std::exchange(_state.isLoadingGif, true)) co_return;
    emit changed();
    const int started = generation();
    QByteArray bytes;
    bool isTooLargeToPlayUnasked = false;
    try {
        bytes = co_await fetch(AttachmentPart::file, "[Ostrel] GIF of ",
                               asked == Asked::no ? std::optional(kMaxUnaskedGifBytes) : std::nullopt);
    } catch (const std::exception&) {
        isTooLargeToPlayUnasked = asked == Asked::no && isTooLarge(std::current_exception());
        if (!isTooLargeToPlayUnasked)
            recordMediaFailure(_services->analyse, "gif-original", std::current_exception());
    }
    if (started != generation()) co_return;
    if (isTooLargeToPlayUnasked) {
        // Larger than it says: from now on it is shown as a large GIF, which plays on a tap.
        _state.isGifTooLarge = true;
        _state.isLoadingGif = false;
        emit changed();
        // `isInlineGif` is false by now, so this goes on to the thumbnail or the wait for a tap
        // instead of back to `loadGif`.
        load(Asked::no);
        co_return;
    }
    _state.gifBytes = bytes;
    // With a still picture at hand, a GIF that did not load leaves that in place and is not shown
    // as failed.
    _state.hasFailed = picture().isEmpty();
    _state.isLoadingGif = false;
    emit changed();
}

void ImageController::tap() {
    if (!isTappable()) return;
    if (hasFailed() || isTapToLoad()) {
        // Clearing `isUndecodable` lets the newly loaded picture be reported again if it does not
        // decode either.
        _state.hasFailed = _state.isUndecodable = false;
        load(Asked::byUser);
    } else if (isGif() && !isAnimating() && !_services->theme.reduceMotion()) {
        _state.hasUserStarted = true;
        loadGif(Asked::byUser);
    } else {
        // The viewer gets the still picture if there is one; a small GIF usually has only its own
        // bytes.
        const QByteArray& atHand = _state.pictureBytes.isEmpty() ? _state.gifBytes : _state.pictureBytes;
        _services->pages.openViewer(view().displayEvent, atHand, view().fileName).detach();
    }
    emit changed();
}

void ImageController::dropUndecodable(const QString& reason) {
    // Several views or frames may report the same picture; the first report counts.
    if (std::exchange(_state.isUndecodable, true)) return;
    warn("[Ostrel] picture of ", view().eventId, "does not decode", reason);
    emit changed();
    // Queued behind the frame that the change has asked for, which shows the broken picture.
    QMetaObject::invokeMethod(
        this, [this, started = generation(), reason] { forgetUndecodable(started, reason); },
        Qt::QueuedConnection);
}

void ImageController::forgetUndecodable(int started, const QString& reason) {
    recordMediaFailure(_services->analyse, "bild-dekodieren", std::make_exception_ptr(ImageError(reason)));
    // The failure is recorded either way, but `cacheKey()` would now name another message's
    // picture, which must stay.
    if (started != generation()) return;
    _services->cache.remove(cacheKey());
    // Without GIF bytes it was the still picture that did not decode, so the next load passes over
    // the thumbnail. After a broken GIF the thumbnail may still be used.
    _state.hasThumbnailFailed |= _state.gifBytes.isEmpty();
    _state.pictureBytes = _state.gifBytes = QByteArray();
    _state.hasFailed = true;
    emit changed();
}

}  // namespace ostrel
