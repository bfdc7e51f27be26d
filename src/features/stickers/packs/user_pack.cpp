/*
 * Builds changed copies of the user's sticker pack and writes them to the account data. The
 * functions on a pack only turn one JSON value into another, while `UserPackEditor` runs such a
 * change between a fresh fetch and the write. A change may therefore meet a newer pack than the
 * one its caller last saw, and has to find its sticker in whatever pack it is given.
 */
#include "features/stickers/packs/user_pack.h"

#include <QRegularExpression>

#include "features/stickers/packs/sticker_packs.h"
#include "matrix/account/account_data.h"
#include "matrix/client.h"
#include "matrix/media/media.h"

namespace ostrel {
namespace {

QStringList shortcodesOf(const Json& images) {
    QStringList shortcodes;
    for (const auto& image : images.view().members()) shortcodes.append(image.first);
    return shortcodes;
}

/// Only what describes the picture: the rest may hold the key of an encrypted thumbnail.
std::optional<Json> stickerInfoOf(JsonView info) {
    if (!info.isObject()) return std::nullopt;
    Json kept = Json::object();
    for (const char* member : {"w", "h", "mimetype", "size"})
        if (!info[member].isNull()) kept.set(member, info[member]);
    return kept;
}

}  // namespace

const Provider<UserPackEditor> userPackEditorProvider([](ProviderScope&) {
    return std::make_unique<UserPackEditor>();
});

// Each run of characters other than letters and digits becomes one underscore, with none left at
// the ends. "Happy Cat!" gives "happy_cat", or "happy_cat_2" if that is taken, then "happy_cat_3".
// A name such as "!!!" has nothing left and falls back to "sticker".
QString uniqueShortcode(const QString& name, const QStringList& taken) {
    static const QRegularExpression separator(R"([^\p{L}\p{N}]+)");
    QString base = name.toLower().split(separator, Qt::SkipEmptyParts).join(u'_');
    if (base.isEmpty()) base = "sticker";
    QString shortcode = base;
    for (int suffix = 2; taken.contains(shortcode); ++suffix)
        shortcode = base + u'_' + QString::number(suffix);
    return shortcode;
}

std::optional<Json> userPackWithSticker(Json pack, const std::optional<Json>& info, const QString& name,
                                        const QUrl& url) {
    Json images = packImages(pack);
    // Pictures are compared by URL alone, so the same URL under another shortcode or name still
    // counts as present.
    for (const auto& image : images.view().members())
        if (image.second["url"].asString() == url.toString()) return std::nullopt;
    Json image = Json::object({{"url", url.toString()}, {"body", name}});
    if (info) image.set("info", *info);
    image.set("usage", Json::array({"sticker"}));
    images.set(uniqueShortcode(name, shortcodesOf(images)), image);
    return pack.set("images", images);
}

Json userPackWithout(Json pack, const QString& shortcode) {
    return pack.set("images", packImages(pack).remove(shortcode));
}

Json userPackRenamed(Json pack, const QString& shortcode, const QString& name) {
    const Json images = packImages(pack);
    // A shortcode that the pack no longer has, perhaps because another device removed it, gives
    // the pack back as it came.
    if (!images[shortcode].isObject()) return pack;
    QStringList others = shortcodesOf(images);
    // The sticker's own shortcode must not count as taken: renaming "cat" to "Cat!" would
    // otherwise give "cat_2" instead of keeping "cat".
    others.removeOne(shortcode);
    Json renamed = Json::object();
    for (const auto& [key, image] : images.view().members()) {
        if (key == shortcode) {
            renamed.set(uniqueShortcode(name, others), Json(image).set("body", name));
        } else {
            renamed.set(key, image);
        }
    }
    return pack.set("images", renamed);
}

Json userPackContent(matrix::Client& client) {
    const JsonView content = client.accountData().content(kUserPackType);
    return content.isObject() ? Json(content) : Json::object();
}

Task<Json> fetchUserPack(matrix::Client& client) {
    const std::optional<Json> content = co_await client.accountData().fetch(kUserPackType);
    co_return content.value_or(Json::object());
}

Task<std::optional<Json>> UserPackEditor::updateUserPack(matrix::Client& client, Change change) {
    // The turn lasts until the coroutine ends, so it spans the fetch, the change and the write.
    // Were it given up earlier, a second change could fetch the pack before the first is written,
    // and then undo it.
    const AsyncMutex::Turn turn = co_await _userPackQueue.lock();
    const Json pack = co_await fetchUserPack(client);
    const std::optional<Json> changed = change(pack);
    if (changed) co_await client.accountData().set(kUserPackType, *changed);
    co_return changed;
}

Task<AddStickerResult> UserPackEditor::addEventToUserPack(matrix::Client& client, matrix::EventPtr event) {
    const auto picture = matrix::Attachment::of(event->content);
    if (!picture) co_return AddStickerResult::noImage;
    const QString body = event->content["body"].toString().trimmed();
    const QString name = body.isEmpty() ? QString("sticker") : body;
    QUrl url = picture->mxc;
    // The URL of an encrypted attachment leads to ciphertext, and an image in a pack has no place
    // for the key, so the pack needs a plain copy with a URL of its own.
    if (picture->encryptedFile) {
        Task<QByteArray> download = client.media().downloadAttachment(event);
        const QByteArray bytes = co_await download;
        Task<QUrl> upload =
            client.media().upload(bytes, event->content["filename"].toString(name), picture->mimeType);
        url = co_await upload;
    }
    const Change add = [info = stickerInfoOf(event->content["info"]), name, url](const Json& pack) {
        return userPackWithSticker(pack, info, name, url);
    };
    // The transfers above are over by now, so a slow one does not keep other changes waiting for
    // their turn.
    const std::optional<Json> written = co_await updateUserPack(client, add);
    co_return written ? AddStickerResult::added : AddStickerResult::alreadyThere;
}

}  // namespace ostrel
