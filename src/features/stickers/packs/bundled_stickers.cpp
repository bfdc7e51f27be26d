/*
 * Describes the built-in sticker pack, draws its vector artwork as PNG and uploads a sticker when
 * it is first needed. ostrelPack gives stickers with an asset but no URL; resolve recognises them
 * by that, renders and uploads the picture, and remembers its address in the preference store.
 * Later calls for the same account and shortcode take the stored address and skip the drawing.
 */
#include "features/stickers/packs/bundled_stickers.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include "base/worker.h"
#include "matrix/client.h"
#include "matrix/media/media.h"
#include "platform/preference_store.h"

namespace ostrel {
namespace {

// The size announced in each sticker's info and that of the uploaded PNG both come from here, so
// they agree.
constexpr int kBundledSidePx = 512;
/// As a share of the side: the artwork itself reaches its edges.
constexpr qreal kArtworkMargin = 0.06;

/// Shortcodes and bodies. cmake/Assets.cmake brings in the artwork of each.
constexpr std::pair<const char*, const char*> kBundledStickers[] = {
    {"joy", "😂"},        {"rofl", "🤣"},         {"heart_eyes", "😍"},  {"smiling_hearts", "🥰"},
    {"kiss", "😘"},       {"cool", "😎"},         {"star_struck", "🤩"}, {"party", "🥳"},
    {"sob", "😭"},        {"cry", "😢"},          {"angry", "😡"},       {"rage", "🤬"},
    {"scream", "😱"},     {"flushed", "😳"},      {"pleading", "🥺"},    {"sleeping", "😴"},
    {"thinking", "🤔"},   {"eye_roll", "🙄"},     {"smirk", "😏"},       {"grimace", "😬"},
    {"mind_blown", "🤯"}, {"hug", "🤗"},          {"giggle", "🤭"},      {"melting", "🫠"},
    {"innocent", "😇"},   {"zany", "🤪"},         {"wink_tongue", "😜"}, {"drool", "🤤"},
    {"vomit", "🤮"},      {"cold", "🥶"},         {"hot", "🥵"},         {"devil", "😈"},
    {"skull", "💀"},      {"ghost", "👻"},        {"thumbs_up", "👍"},   {"thumbs_down", "👎"},
    {"clap", "👏"},       {"raised_hands", "🙌"}, {"pray", "🙏"},        {"muscle", "💪"},
    {"handshake", "🤝"},  {"wave", "👋"},         {"heart", "❤️"},        {"broken_heart", "💔"},
    {"fire", "🔥"},       {"sparkles", "✨"},     {"tada", "🎉"},        {"hundred", "💯"},
};

}  // namespace

const Provider<BundledStickerUploads> bundledStickerUploadsProvider([](ProviderScope& scope) {
    return std::make_unique<BundledStickerUploads>(scope.get(sharedPreferencesProvider));
});

StickerPack ostrelPack() {
    const Json info = Json::object({{"w", kBundledSidePx}, {"h", kBundledSidePx}, {"mimetype", "image/png"}});
    StickerPack pack{.name = "Ostrel"};
    for (const auto& [name, body] : kBundledStickers) {
        const QString shortcode = QString::fromUtf8(name);
        pack.stickers.append({.packId = "ostrel",
                              .shortcode = shortcode,
                              .body = QString::fromUtf8(body),
                              .asset = "assets/stickers/ostrel/" + shortcode + ".png",
                              .info = info});
    }
    return pack;
}

Task<QByteArray> renderBundledSticker(const Sticker& sticker, int sidePx) {
    const QString path = ":/assets/stickers/ostrel/" + sticker.shortcode + ".svg";
    // The worker gets copies of the path and the size, so it never touches the caller's sticker.
    return runInBackground([path, sidePx] {
        QSvgRenderer artwork(path);
        if (!artwork.isValid()) throw Error("Cannot read " + path);
        QImage image(sidePx, sidePx, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it is cleared before the artwork is drawn over
        // it.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // For a side of 512 the margin is 30.72 on each edge, which leaves 450.56 for the artwork.
        const qreal margin = sidePx * kArtworkMargin;
        artwork.render(&painter, QRectF(image.rect()).adjusted(margin, margin, -margin, -margin));
        // Painting has to be finished before the image is encoded.
        painter.end();
        QBuffer file;
        if (!image.save(&file, "PNG")) throw Error("Cannot draw " + path);
        return QByteArray(file.data());
    });
}

// With the user ID in the key, each account keeps its own uploads.
QString BundledStickerUploads::prefsKey(const QString& userId, const QString& shortcode) {
    return "ostrel.stickers.uploaded." + userId + u'.' + shortcode;
}

Task<Sticker> BundledStickerUploads::resolve(matrix::Client& client, Sticker sticker) {
    if (!sticker.url.isEmpty() || sticker.asset.isEmpty()) co_return sticker;
    const QString key = prefsKey(client.userId().toString(), sticker.shortcode);
    sticker.url = QUrl(_store.getString(key).value_or(QString()));
    // Nothing stored gives an empty URL without a scheme, so this falls through to the upload.
    if (sticker.url.scheme() == u"mxc") co_return sticker;

    const QByteArray bytes = co_await renderBundledSticker(sticker, kBundledSidePx);
    Task<QUrl> upload = client.media().upload(bytes, sticker.shortcode + ".png", "image/png");
    sticker.url = co_await upload;
    sticker.info.set("size", bytes.size());
    // Stored only after the upload has succeeded: if it throws, nothing is remembered and the next
    // call tries again.
    _store.setString(key, sticker.url.toString());
    co_await _store.flush();
    co_return sticker;
}

}  // namespace ostrel
