#pragma once

#include <QUrl>

#include "base/async.h"
#include "base/json.h"
#include "base/provider.h"
#include "core/media/add_sticker_result.h"
#include "matrix/event.h"
#include "matrix/forward.h"

namespace ostrel {

QString uniqueShortcode(const QString& name, const QStringList& taken);

// The changes carry the images of a pack in an older form over into "images", and keep all other members.

/// None when the pack has that picture already.
std::optional<Json> userPackWithSticker(Json pack, const std::optional<Json>& info, const QString& name,
                                        const QUrl& url);
Json userPackWithout(Json pack, const QString& shortcode);
Json userPackRenamed(Json pack, const QString& shortcode, const QString& name);

/// The user's own pack as the sync brought it.
Json userPackContent(matrix::Client& client);
/// The server's present copy.
Task<Json> fetchUserPack(matrix::Client& client);

/// Changes the user's own pack on the server. Changes take turns, so that none overwrites another.
class UserPackEditor : public QObject {
public:
    /// Gives none when there is nothing to write.
    using Change = std::function<std::optional<Json>(const Json& pack)>;

    /// Yields what was written.
    Task<std::optional<Json>> updateUserPack(matrix::Client& client, Change change);
    /// An encrypted picture is uploaded again, unencrypted.
    virtual Task<AddStickerResult> addEventToUserPack(matrix::Client& client, matrix::EventPtr event);

private:
    AsyncMutex _userPackQueue;
};

extern const Provider<UserPackEditor> userPackEditorProvider;

}  // namespace ostrel
