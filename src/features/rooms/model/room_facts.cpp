/*
 * Takes a snapshot of a room for the list and recognises voice channels by their room type.
 */
#include "features/rooms/model/room_facts.h"

#include "core/matrix/room_status.h"
#include "matrix/rooms/room.h"

namespace ostrel {

RoomFactsPtr factsOf(const matrix::Room& room) {
    RoomFacts facts{.chat = chatCandidateOf(room),
                    .membership = room.membership(),
                    .isArchived = room.hasTag(matrix::room_tag::kLowPriority),
                    .unreadCount = unreadCount(room),
                    .network = bridgedNetworkOf(room)};
    // Set after the initialiser because the sort name and the children both depend on the finished
    // chat candidate.
    facts.sortName = facts.chat.name.toLower();
    if (facts.chat.isSpace) facts.children = room.spaceChildren();
    return std::make_shared<const RoomFacts>(std::move(facts));
}

bool isVoiceChannel(const matrix::Room& room) {
    return room.roomType() == "org.matrix.msc3417.call";
}

}  // namespace ostrel
