#pragma once

#include <functional>

#include <QMap>

#include "features/stickers/packs/sticker.h"
#include "matrix/forward.h"

namespace ostrel {

/// The account data type of the user's own pack.
inline constexpr QLatin1StringView kUserPackType{"im.ponies.user_emotes"};

enum class StickerSource { user, room };

/// An image pack (MSC2545), and where it was found.
struct PackSource {
    Json content;
    QString fallbackName;
    QString id;
    StickerSource source = StickerSource::user;
};

struct PackLookups {
    std::function<JsonView(const QString& type)> accountData;
    std::function<QString(const QString& roomId)> roomName;
    /// The contents by state key.
    std::function<QMap<QString, Json>(const QString& roomId, const QString& type)> roomState;
};

/// The account's packs, those of the rooms that it points to, and last all of the room `roomId`.
QList<PackSource> packSourcesFrom(const PackLookups& lookups, const QString& roomId);
QList<PackSource> packSourcesForRoom(const matrix::Room& room);

/// The image objects of a pack by shortcode, in whichever of the three forms it is written.
Json packImages(JsonView pack);

/// Each image once, in the first pack that has it. Packs without a sticker are left out.
QList<StickerPack> stickerPacksFrom(const QList<PackSource>& sources);

/// The stickers that have each word of `query` in their shortcode or their body.
QList<Sticker> searchStickers(const QList<StickerPack>& packs, const QString& query);

QStringList pushRecent(QStringList keys, const QString& key);
/// Leaves out the keys that no sticker has.
QList<Sticker> resolveRecents(const QList<StickerPack>& packs, const QStringList& keys);

}  // namespace ostrel
