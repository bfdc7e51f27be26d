/*
 * Builds the texts and values that a line of the chat list displays, and the message shown in
 * place of an empty list. roomRowOf reads one room at a given time and asks invitationLine for the
 * preview of an invitation. The functions keep no state, so a changed room, language or day needs
 * a new call.
 */
#include "features/rooms/room_row.h"

#include "core/matrix/display_names.h"
#include "core/matrix/event_preview.h"
#include "core/matrix/mxc_image.h"
#include "core/matrix/room_status.h"
#include "core/utils/format.h"
#include "features/rooms/model/room_facts.h"
#include "features/rooms/rooms_strings.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_members.h"

namespace ostrel {
namespace {

QString invitationLine(const matrix::Room& room, Strings strings) {
    // In Matrix, an invitation is the member event stored under the invited user's own id, and its
    // sender is the one who invited.
    const matrix::EventPtr invitation =
        room.state(matrix::event_type::kMember, room.client().userId().toString());
    const QString inviter = invitation ? room.members().get(invitation->sender).name() : QString();
    // Without the event, or with a nameless sender, the text simply says that there is an
    // invitation.
    return inviter.isEmpty() ? RoomsStrings(strings).invited() : RoomsStrings(strings).invitedBy(inviter);
}

}  // namespace

RoomRowData roomRowOf(const matrix::Room& room, const QDateTime& now, Strings strings) {
    const bool isInvite = room.membership() == matrix::Membership::invite;
    const matrix::EventPtr last = room.lastEvent();
    // `busy`, `callActive` and `spaceLabels` keep their defaults here; RoomListController::present
    // fills them in, since the room does not know them.
    return {.roomId = room.id().toString(),
            .title = roomDisplayName(room).simplified(),
            .preview = isInvite ? invitationLine(room, strings) : lastEventPreviewIn(room, strings),
            .time = last ? formatListTimestamp(last->time(), now, strings) : QString(),
            .avatar = avatarSource(room.client(), room.avatarUrl()),
            .unreadCount = unreadCount(room),
            .invite = isInvite,
            .muted = isMuted(room),
            .favourite = room.hasTag(matrix::room_tag::kFavourite),
            .encrypted = room.isEncrypted(),
            .voiceChannel = isVoiceChannel(room)};
}

EmptyRoomsText emptyRoomsText(ChatFilter filter, Strings strings) {
    const RoomsStrings texts(strings);
    // The cases with positional values set icon, title and message in that order and leave
    // `offersConnecting` false, since connecting a network would not fill these lists.
    switch (filter) {
        case ChatFilter::unread: return {"mark_email_read", texts.noUnread(), texts.noUnreadHint()};
        case ChatFilter::people: return {"person_outline", texts.noPeople(), texts.noPeopleHint()};
        case ChatFilter::favourites: return {"star_outline", texts.noFavourites(), texts.noFavouritesHint()};
        case ChatFilter::archived: return {"archive_outlined", texts.noArchived(), texts.noArchivedHint()};
        case ChatFilter::spaces: return {"workspaces_outlined", texts.emptySpace(), texts.emptySpaceHint()};
        // The network filters borrow the icon of their network and set no message. The dereference
        // needs networkOf to yield a network for each filter that is added here.
        case ChatFilter::whatsapp:
        case ChatFilter::telegram:
        case ChatFilter::signal:
            return {
                .icon = infoOf(*networkOf(filter)).icon, .title = texts.noChats(), .offersConnecting = true};
        case ChatFilter::all:
        case ChatFilter::rooms:
            return {.icon = "forum_outlined",
                    .title = texts.noChats(),
                    .message = texts.noChatsHint(),
                    .offersConnecting = true};
    }
    // Reaching this is undefined behaviour, so a new ChatFilter needs its own case above.
    Q_UNREACHABLE();
}

EmptyRoomsText noMatchesText(Strings strings) {
    return {"search_off", RoomsStrings(strings).noMatches(), RoomsStrings(strings).noMatchesHint()};
}

}  // namespace ostrel
