#pragma once

#include "base/provider.h"
#include "base/task.h"
#include "features/stickers/packs/sticker.h"
#include "matrix/forward.h"

namespace ostrel {

class PreferenceStore;

/// The built-in stickers.
StickerPack ostrelPack();

/// A built-in sticker as a square PNG file. The artwork ships as vectors and is drawn on a worker.
Task<QByteArray> renderBundledSticker(const Sticker& sticker, int sidePx);

/// Makes built-in stickers sendable, by uploading each once per account.
class BundledStickerUploads : public QObject {
public:
    explicit BundledStickerUploads(PreferenceStore& store) : _store(store) {}

    static QString prefsKey(const QString& userId, const QString& shortcode);

    /// Any other sticker is yielded as it is.
    Task<Sticker> resolve(matrix::Client& client, Sticker sticker);

private:
    PreferenceStore& _store;
};

extern const Provider<BundledStickerUploads> bundledStickerUploadsProvider;

}  // namespace ostrel
