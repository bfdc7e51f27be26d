/*
 * Takes a snapshot of what a room's header shows and words its subtitle. `of` reads the room once,
 * and `subtitleIn` then works from the stored values alone, so the texts can be made in another
 * language without the room.
 */
#include "features/chat/base/chat_header.h"

#include "core/matrix/display_names.h"
#include "core/utils/format.h"
#include "features/chat/base/chat_strings.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_members.h"

namespace ostrel {

ChatHeader ChatHeader::of(const matrix::Room& room) {
    return {.name = roomDisplayName(room),
            .encrypted = room.isEncrypted(),
            .direct = room.isDirect(),
            .memberCount = room.members().joinedCount(),
            .avatar = room.avatarUrl(),
            .typingNames = typingNamesOf(room)};
}

QString ChatHeader::subtitleIn(Strings strings) const {
    // Typing outranks the rest, and the member count is shown only for a room that is not direct.
    // An encrypted direct chat where nobody types gets the encrypted wording.
    if (!typingNames.isEmpty()) return typingSubtitle(typingNames, strings);
    if (!direct) return formatMemberCount(memberCount, strings);
    return encrypted ? ChatStrings(strings).encryptedDirectMessage() : ChatStrings(strings).directMessage();
}

QStringList typingNamesOf(const matrix::Room& room) {
    QStringList names;
    for (const matrix::UserId& user : room.typingUsers()) {
        if (user != room.client().userId()) names.append(room.members().get(user).name());
    }
    return names;
}

QString typingSubtitle(const QStringList& names, Strings strings) {
    const ChatStrings texts(strings);
    switch (names.size()) {
        case 0: return {};
        case 1: return texts.oneIsTyping(names[0]);
        case 2: return texts.twoAreTyping(names[0], names[1]);
        // From three names on only the number is told.
        default: return texts.manyAreTyping(static_cast<int>(names.size()));
    }
}

}  // namespace ostrel
