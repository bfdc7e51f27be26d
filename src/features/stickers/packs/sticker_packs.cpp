/*
 * Collects sticker packs from account data and room state, reduces their differing formats to one,
 * and offers search and recent stickers on the result. packSourcesForRoom wraps the client in
 * three lookups for packSourcesFrom, which lists the raw sources in a fixed order.
 * stickerPacksFrom then turns them into packs through packImages, and because it drops repeated
 * URLs, that order decides which pack keeps a sticker.
 */
#include "features/stickers/packs/sticker_packs.h"

#include <QSet>

#include "matrix/account/account_data.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"

namespace ostrel {
namespace {

constexpr qsizetype kMaxRecentStickers = 16;

struct ListedRoom {
    QString id;
    QSet<QString> stateKeys;
};

QList<ListedRoom> listedRooms(const PackLookups& lookups) {
    QList<ListedRoom> rooms;
    for (const char* type : {"m.image_pack.rooms", "im.ponies.emote_rooms"}) {
        for (const auto& [id, packs] : lookups.accountData(QLatin1StringView(type))["rooms"].members()) {
            // Both event types may name the same room. Its state keys are then joined in one
            // entry, so its packs are gathered once: key "a" from one and "b" from the other give
            // {a, b}.
            auto room = std::ranges::find(rooms, id, &ListedRoom::id);
            if (room == rooms.end()) room = rooms.insert(rooms.end(), {id, {}});
            for (const auto& pack : packs.members()) room->stateKeys.insert(pack.first);
        }
    }
    return rooms;
}

/// All of them without `allowed`.
QList<PackSource> roomPacks(const PackLookups& lookups, const QString& roomId, const QSet<QString>* allowed) {
    QList<PackSource> sources;
    for (const QString& type : QStringList{"m.room.image_pack", "im.ponies.room_emotes"}) {
        const QMap<QString, Json> states = lookups.roomState(roomId, type);
        for (const auto& [key, content] : states.asKeyValueRange()) {
            if (allowed && !allowed->contains(key)) continue;
            sources.append(
                {content, lookups.roomName(roomId), roomId + u'|' + type + u'|' + key, StickerSource::room});
        }
    }
    return sources;
}

// ":smile:" becomes "smile" and "::" becomes empty, while a lone ":" is too short to count as
// wrapped.
QString withoutColons(const QString& shortcode) {
    const bool isWrapped = shortcode.size() > 1 && shortcode.startsWith(u':') && shortcode.endsWith(u':');
    return isWrapped ? shortcode.sliced(1, shortcode.size() - 2) : shortcode;
}

bool isUsableAsSticker(JsonView image, JsonView pack) {
    // A usage list on the image replaces the pack's rather than adding to it. With no list in
    // either place the image is usable; an empty list makes it unusable.
    const JsonView usage = image["usage"].isArray() ? image["usage"] : pack["usage"];
    return !usage.isArray() || usage.toStringList().contains(u"sticker");
}

}  // namespace

QList<PackSource> packSourcesFrom(const PackLookups& lookups, const QString& roomId) {
    QList<PackSource> sources;
    for (const QString& type : QStringList{"m.image_pack", kUserPackType}) {
        if (const JsonView content = lookups.accountData(type); content.exists())
            sources.append({.content = content, .id = "user:" + type});
    }
    // The room itself is passed over here because all of its packs, listed or not, are added last;
    // taking it twice would repeat its sources.
    for (const ListedRoom& room : listedRooms(lookups))
        if (room.id != roomId) sources += roomPacks(lookups, room.id, &room.stateKeys);
    return sources + roomPacks(lookups, roomId, nullptr);
}

QList<PackSource> packSourcesForRoom(const matrix::Room& room) {
    matrix::Client& client = room.client();
    const auto accountData = [&](const QString& type) { return client.accountData().content(type); };
    const auto roomName = [&](const QString& id) {
        // A room that the client does not know keeps its ID as its name and, through roomState,
        // yields no packs.
        const matrix::Room* known = client.room(matrix::RoomId(id));
        return known ? known->displayName() : id;
    };
    const auto roomState = [&](const QString& id, const QString& type) {
        QMap<QString, Json> contents;
        if (const matrix::Room* known = client.room(matrix::RoomId(id))) {
            for (const matrix::EventPtr& event : known->states(type))
                contents.insert(event->stateKey.value_or(QString()), event->content);
        }
        return contents;
    };
    return packSourcesFrom({accountData, roomName, roomState}, room.id().toString());
}

// Reads the first format that is present: "images" as it is, then "emoticons" with the colons
// taken off the codes, then "short", whose plain URLs are wrapped in objects so that callers see
// one shape.
Json packImages(JsonView pack) {
    if (pack["images"].isObject()) return pack["images"];
    Json images = Json::object();
    if (pack["emoticons"].isObject()) {
        for (const auto& [code, image] : pack["emoticons"].members()) images.set(withoutColons(code), image);
    } else {
        for (const auto& [code, url] : pack["short"].members())
            images.set(withoutColons(code), Json::object({{"url", url}}));
    }
    return images;
}

QList<StickerPack> stickerPacksFrom(const QList<PackSource>& sources) {
    QList<StickerPack> packs;
    // Shared by all packs, so a URL taken from an earlier source is left out of later ones. A URL
    // enters only after the checks below, so an image not usable as a sticker here can still come
    // from a later pack.
    QSet<QString> used;
    for (const PackSource& source : sources) {
        const JsonView header = source.content["pack"];
        StickerPack pack{.name = header["display_name"].toString(source.fallbackName)};
        const Json images = packImages(source.content);
        for (const auto& [shortcode, image] : images.view().members()) {
            const QUrl url(image["url"].toString());
            if (!url.isValid() || url.scheme() != u"mxc" || !isUsableAsSticker(image, header)) continue;
            if (used.contains(url.toString())) continue;
            used.insert(url.toString());
            const QString body = image["body"].toString().trimmed();
            pack.stickers.append({.packId = source.id,
                                  .shortcode = shortcode,
                                  .body = body.isEmpty() ? shortcode : body,
                                  .url = url,
                                  .info = image["info"].isObject() ? Json(image["info"]) : Json::object()});
        }
        if (!pack.stickers.isEmpty()) packs.append(pack);
    }
    return packs;
}

QList<Sticker> searchStickers(const QList<StickerPack>& packs, const QString& query) {
    const QStringList words = query.toLower().simplified().split(u' ', Qt::SkipEmptyParts);
    // all_of is true for no words, so a blank query would otherwise match every sticker.
    if (words.isEmpty()) return {};
    QList<Sticker> found;
    for (const StickerPack& pack : packs) {
        for (const Sticker& sticker : pack.stickers) {
            const QString text = QString(sticker.shortcode + u' ' + sticker.body).toLower();
            if (std::ranges::all_of(words, [&](const QString& word) { return text.contains(word); }))
                found.append(sticker);
        }
    }
    return found;
}

QStringList pushRecent(QStringList keys, const QString& key) {
    // Removing first keeps the key unique: pushing c onto a, b, c gives c, a, b. Past 16 the
    // oldest falls off.
    keys.removeAll(key);
    keys.prepend(key);
    return keys.mid(0, kMaxRecentStickers);
}

QList<Sticker> resolveRecents(const QList<StickerPack>& packs, const QStringList& keys) {
    // The pointers refer into packs, which stays unchanged during the call; the result holds
    // copies. Keys that match no sticker in the packs are dropped.
    QHash<QString, const Sticker*> byKey;
    for (const StickerPack& pack : packs)
        for (const Sticker& sticker : pack.stickers) byKey.insert(sticker.key(), &sticker);
    QList<Sticker> recents;
    for (const QString& key : keys)
        if (const Sticker* sticker = byKey.value(key)) recents.append(*sticker);
    return recents;
}

}  // namespace ostrel
