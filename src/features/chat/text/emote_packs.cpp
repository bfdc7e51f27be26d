/*
 * Gathers emote packs from the user's account data, from rooms enabled there, and from the state
 * of the given room, all through the same reader. The order matters: the Markdown writer takes the
 * first pack that has a shortcode.
 */
#include "features/chat/text/emote_packs.h"

#include <QRegularExpression>

#include "matrix/account/account_data.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"

namespace ostrel {
namespace {

constexpr QLatin1StringView kRoomEmotes("im.ponies.room_emotes");

// "My Cats!" becomes "my-cats", which can be typed before the tilde in ":my-cats~purr:".
QString packSlug(const QString& name) {
    static const QRegularExpression other(R"([^\w-])", QRegularExpression::UseUnicodePropertiesOption);
    return name.toLower().replace(u' ', u'-').remove(other);
}

EmotePack readEmotePack(JsonView content, const QString& fallbackName) {
    EmotePack pack{.name = packSlug(content["pack"]["display_name"].toString(fallbackName))};
    const JsonView images = content["images"].isObject() ? content["images"] : content["emoticons"];
    for (const auto& [shortcode, image] : images.members()) {
        // A list on the image itself overrides that of the pack, even when it is empty. An empty
        // list allows any use, so such an image is taken as an emote.
        const QStringList usage =
            (image["usage"].isArray() ? image : content["pack"])["usage"].toStringList();
        const QString url = image["url"].toString();
        // Colons are removed from the shortcode because the writer looks it up without them:
        // ":purr:" is stored as "purr".
        if (url.startsWith("mxc://") && (usage.isEmpty() || usage.contains("emoticon")))
            pack.urlByShortcode.insert(QString(shortcode).remove(u':'), url);
    }
    return pack;
}

}  // namespace

QList<EmotePack> emotePacksOf(const matrix::Room& room) {
    const matrix::AccountData& accountData = room.client().accountData();
    QList<EmotePack> packs{readEmotePack(accountData.content("im.ponies.user_emotes"), "user")};

    for (const auto& [roomId, enabled] : accountData.content("im.ponies.emote_rooms")["rooms"].members()) {
        // Account data may name a room that the client does not have. Its packs are skipped.
        const matrix::Room* source = room.client().room(matrix::RoomId(roomId));
        if (!source) continue;
        for (const auto& [stateKey, settings] : enabled.members())
            packs.append(readEmotePack(source->stateContent(kRoomEmotes, stateKey), source->displayName()));
    }
    for (const matrix::EventPtr& state : room.states(kRoomEmotes))
        packs.append(readEmotePack(state->content, state->stateKey->isEmpty() ? "room" : *state->stateKey));
    return packs;
}

}  // namespace ostrel
