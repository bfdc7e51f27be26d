/*
 * Brings the bytes of a picture from a task to QML. Waiting starts in the constructor, and
 * `finished` follows success and failure alike, so a view can rely on that one signal and then
 * look at `failed`. Sticker thumbnails are rendered from a bundled asset if the sticker names one,
 * and otherwise requested from the media repository.
 */
#include "features/stickers/picture_load.h"

#include "features/stickers/packs/bundled_stickers.h"
#include "matrix/client.h"
#include "matrix/media/media.h"

namespace ostrel {

PictureLoad::PictureLoad(const QString& key, Task<QByteArray> bytes) : _picture{.key = key} {
    receive(std::move(bytes));
}

Detached PictureLoad::receive(Task<QByteArray> bytes) {
    try {
        _picture.bytes = co_await bytes;
    } catch (const std::exception&) {
        _hasFailed = true;
    }
    emit finished();
}

PictureLoad* loadStickerThumb(matrix::Client& client, const Sticker& sticker, int sidePx) {
    // Scaling keeps the proportions within the square, where cropping would cut off the edges of a
    // wide sticker.
    const matrix::ThumbnailOptions options{.width = sidePx,
                                           .height = sidePx,
                                           .method = matrix::ThumbnailOptions::Method::scale,
                                           .animated = true};
    return new PictureLoad(sticker.key(), sticker.asset.isEmpty()
                                              ? client.media().thumbnail(sticker.url, options)
                                              : renderBundledSticker(sticker, sidePx));
}

}  // namespace ostrel
