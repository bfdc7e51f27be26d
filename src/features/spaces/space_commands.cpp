/*
 * Carries out what a user can do to a space: create one, leave one, or pick an action from a
 * sheet. Each command is a coroutine that shows an overlay, waits for the answer and ends quietly
 * when the user backs out or the room is unknown. The work itself goes to the client, the call
 * port or confirmAndLeaveSpace, and after a creation the router opens the new space.
 */
#include "features/spaces/space_commands.h"

#include "core/matrix/display_names.h"
#include "core/overlays/overlays.h"
#include "core/ports/call_port.h"
#include "core/router/router.h"
#include "features/rooms/actions/create_room_controller.h"
#include "features/spaces/spaces_strings.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_actions.h"
#include "views/spaces.h"

namespace ostrel {

Task<> SpaceCommands::showCreateSpaceDialog() {
    // The server's request then raises the level for ordinary events, so only administrators post in it.
    const auto dialog = std::make_shared<CreateRoomController>(matrix::RoomEncryption::off, "m.space");
    // The controller is shared with the view, so the request it holds can still be read here once
    // the dialog has closed.
    co_await _services.overlays.showDialog(View(views::spaces::CreateSpaceDialog, dialog));
    const std::optional<matrix::NewRoom>& request = dialog->request();
    if (!request) co_return;
    const auto space = co_await _services.overlays.runWithFeedback(
        this, _services.client.rooms().create(*request), SpacesStrings().created(request->name));
    if (space) _services.router.push("/spaces/" + space->toString());
}

Task<> SpaceCommands::confirmAndLeaveSpace(matrix::RoomId space) {
    matrix::Room* room = _services.client.room(space);
    if (!room) co_return;
    const QString name = roomDisplayName(*room);
    const bool confirmed = co_await _services.overlays.showConfirmDialog([name](Strings strings) {
        const SpacesStrings texts(strings);
        return ConfirmOptions{
            .title = texts.leaveTitle(name), .message = texts.leaveMessage(), .confirmLabel = texts.leave()};
    });
    const SpacesStrings texts;
    // Looked up again because the room may have gone while the dialog was open, so the pointer
    // from before the wait must not be used. The name was copied out earlier for the same reason.
    room = _services.client.room(space);
    if (!confirmed || !room) co_return;
    matrix::RoomActions actions(*room);
    co_await _services.overlays.runWithFeedback(this, actions.leave(), texts.left(name));
}

Task<> SpaceCommands::showSpaceActions(matrix::RoomId space) {
    const matrix::Room* room = _services.client.room(space);
    if (!room) co_return;
    enum class Action { addVoiceChannel, leave };
    QList<Action> actions;
    if (_services.calls.canAddVoiceChannel(space)) actions.append(Action::addVoiceChannel);
    actions.append(Action::leave);
    // The rows are built from the same list in the same order, so each row stands for the action
    // at its position. A result that equals neither action does nothing.
    const auto chosen = co_await _services.overlays.showOstrelSheet(
        actions,
        [actions](Strings strings) {
            const SpacesStrings texts(strings);
            QList<SheetAction> rows;
            for (const Action action : actions) {
                rows.append(
                    action == Action::leave
                        ? SheetAction{.icon = "logout", .label = texts.leaveSpace(), .destructive = true}
                        : SheetAction{.icon = "voice_chat", .label = texts.createVoiceChannel()});
            }
            return rows;
        },
        [name = roomDisplayName(*room)](Strings) { return name; });
    if (chosen == Action::addVoiceChannel) co_await _services.calls.createVoiceChannel(space);
    if (chosen == Action::leave) co_await confirmAndLeaveSpace(space);
}

}  // namespace ostrel
