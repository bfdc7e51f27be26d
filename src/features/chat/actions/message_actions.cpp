#include "features/chat/actions/message_actions.h"

#include "features/chat/chat_controller.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_actions.h"
#include "matrix/timeline/outbox.h"

namespace ostrel {

const Provider<MessageActionSlots> messageActionSlotsProvider([](ProviderScope&) {
    return std::make_unique<MessageActionSlots>();
});

void MessageActions::toggleReaction(MessageView view, QString key) {
    matrix::Room* room = _chat->room();
    if (!room) co_return;
    const auto summary = std::ranges::find(view.reactions, key, &ReactionSummary::key);
    try {
        if (summary != view.reactions.end() && summary->isOwn()) {
            co_await room->actions().redact(*summary->ownReactionEventId);
        } else {
            co_await room->outbox().react(view.eventId, key);
        }
    } catch (const std::exception&) {
        // The pill simply stays as it was.
    }
}

void MessageActions::pickAndToggleReaction(MessageView view) {
    if (const auto emoji = co_await _later.pickEmoji()) toggleReaction(view, *emoji);
}

}  // namespace ostrel
