/*
 * Lets the user pick a joined room from a searchable list and sends a copy of an event to a room.
 * Picking works on a list of rooms taken when the sheet opens, and the choice is read from the
 * controller once the sheet has finished. Sending first strips what ties the content to its old
 * place.
 */
#include "features/chat/actions/forward_sheet.h"

#include "core/matrix/display_names.h"
#include "core/matrix/message_content.h"
#include "core/matrix/mxc_image.h"
#include "core/overlays/overlays.h"
#include "features/chat/actions/action_strings.h"
#include "features/chat/base/bubble_content.h"
#include "features/chat/base/chat_strings.h"
#include "features/chat/text/text_content.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/rooms.h"
#include "matrix/timeline/message_body.h"
#include "views/chat/actions.h"

namespace ostrel {

Task<matrix::Room*> pickForwardTarget(Overlays& overlays, matrix::Client& client, QString title) {
    std::vector<ForwardTarget> targets;
    for (const matrix::Room* room : client.rooms().all()) {
        if (room->membership() != matrix::Membership::join) continue;
        targets.push_back(
            {room->id().toString(), roomDisplayName(*room), avatarSource(client, room->avatarUrl())});
    }
    const auto controller = std::make_shared<ForwardSheetController>(std::move(targets));
    co_await overlays.showOstrelSheet(View(views::chat::actions::ForwardList, controller),
                                      title.isEmpty() ? ActionStrings().forwardTo() : title);
    // The shared controller outlives the sheet, so the choice can still be read here. After a
    // dismissal it is a default id, for which no room is found.
    co_return client.room(controller->chosen());
}

Json forwardedContent(const matrix::Event& event) {
    Json content = event.content;
    // Left in, the relation would tie the copy to an event of the room it came from.
    content.remove("m.relates_to").remove("m.new_content");
    if (const QString body = rawBodyOf(event); !body.isEmpty()) content.set("body", body);
    if (const auto html = content["formatted_body"].asString())
        content.set("formatted_body", matrix::stripReplyFallback(*html));
    return content;
}

// Takes the event by value to keep it alive across the wait; the room is a reference and has to
// outlive the task.
Task<> forwardEvent(matrix::EventPtr event, matrix::Room& room) {
    const Json content = forwardedContent(*event);
    const matrix::SendResult sent = co_await (
        content.view().size() > 0 ? room.outbox().send(event->type, content)
                                  : sendTextMessage(room, messageTextOf(*event), TextFormat::plain));
    if (!sent) throw Error(ChatStrings().notDelivered());
}

ForwardSheetController::ForwardSheetController(std::vector<ForwardTarget> targets)
    : _targets(std::move(targets)) {
    _shown.setRows(_targets);
}

// Filters the full list each time, so a shorter query brings rooms back. " An" finds both "Anna"
// and "Hanna", and a blank query matches all.
void ForwardSheetController::search(const QString& query) {
    const QString wanted = query.trimmed().toLower();
    std::vector<ForwardTarget> matches;
    std::ranges::copy_if(_targets, std::back_inserter(matches),
                         [&](const ForwardTarget& target) { return target.name.toLower().contains(wanted); });
    _shown.setRows(std::move(matches));
}

void ForwardSheetController::choose(const QString& roomId) {
    // Has to be set before closing, since the code waiting for the sheet reads it afterwards.
    _chosen = matrix::RoomId(roomId);
    close();
}

}  // namespace ostrel
