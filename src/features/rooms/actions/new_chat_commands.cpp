/*
 * Starts new chats and picks spaces. The first sheet only asks for the kind of chat and then hands
 * over to the people page, the dialog for a new room or the prompt for an address. The two dialogs
 * follow one pattern: collect the input, stop if there is none, run the request with feedback and
 * open the room only if the request gave one. The space picker stands apart and returns its result
 * to the caller instead of opening it.
 */
#include "core/l10n/common_strings.h"
#include "core/overlays/overlays.h"
#include "core/ports/spaces_port.h"
#include "core/prefs/new_chat_prefs.h"
#include "core/router/locations.h"
#include "core/router/router.h"
#include "features/rooms/actions/create_room_controller.h"
#include "features/rooms/actions/room_action_strings.h"
#include "features/rooms/actions/room_commands.h"
#include "features/rooms/rooms_strings.h"
#include "matrix/client.h"
#include "views/rooms.h"

namespace ostrel {

Task<> RoomCommands::showNewChatSheet() {
    enum class Kind { directMessage, room, address };
    const RoomActionStrings texts;
    const auto kind = co_await _services.overlays.showOstrelSheet<Kind>(
        {
            {Kind::directMessage, {"person_add", texts.newDirectMessage(), texts.newDirectMessageHint()}},
            {Kind::room, {"group_add", texts.newRoom(), texts.newRoomHint()}},
            {Kind::address, {"tag", texts.joinByAddress(), texts.joinByAddressHint()}},
        },
        RoomsStrings().newChat());

    Router& router = _services.router;
    // After a dismissed sheet, kind is empty and equals none of the three values, so nothing
    // happens. People are reached at their own location where the router knows it, else through
    // the search location.
    if (kind == Kind::directMessage)
        router.push(router.knows(kPeopleLocation) ? kPeopleLocation : kPeopleSearchLocation);
    if (kind == Kind::room) co_await showCreateRoomDialog();
    if (kind == Kind::address) co_await showJoinRoomDialog();
}

Task<> RoomCommands::showCreateRoomDialog() {
    using enum matrix::RoomEncryption;
    // The preference only sets the encryption that the dialog starts with. The controller is
    // shared, so the request can be read from it once the dialog is gone.
    const auto dialog =
        std::make_shared<CreateRoomController>(_services.newChatPrefs.prefs().encryptNewRooms ? on : off);
    co_await _services.overlays.showDialog(View(views::rooms::CreateRoomDialog, dialog));
    const auto& request = dialog->request();
    // Without a request there is nothing to create, and the dialog ends without a message.
    if (!request) co_return;
    const auto room = co_await _services.overlays.runWithFeedback(
        this, _services.client.rooms().create(*request), RoomActionStrings().created(request->name));
    // An empty result leaves the user where they were.
    if (room) _services.router.openRoom(*room);
}

Task<> RoomCommands::showJoinRoomDialog() {
    const auto address =
        co_await _services.overlays.showTextPromptDialog({.title = RoomActionStrings().joinByAddress(),
                                                          .hintText = "#room:matrix.org",
                                                          .confirmLabel = CommonStrings().join()});
    if (!address) co_return;
    // No success text is passed here, unlike for a created room; on success the room itself opens.
    const auto room =
        co_await _services.overlays.runWithFeedback(this, _services.client.rooms().join(*address));
    if (room) _services.router.openRoom(*room);
}

// Returns the id of the chosen space, or nothing. Nested spaces come right after their parent and
// are indented, so the flat list reads as a tree.
Task<std::optional<matrix::RoomId>> RoomCommands::showSpacePickerSheet(Spaces spaces) {
    const RoomsStrings texts;
    Overlays& overlays = _services.overlays;
    QList<std::pair<matrix::RoomId, SheetAction>> choices;
    for (const RoomFactsPtr& space : spaces.topLevelSpaces()) {
        choices.append({space->id(), {"workspaces", space->chat.name}});
        for (const RoomFactsPtr& nested : spaces.nestedSpacesOf(*space))
            choices.append(
                {nested->id(),
                 {.icon = "subdirectory_arrow_right", .label = nested->chat.name, .indented = true}});
    }
    if (!choices.isEmpty()) co_return co_await overlays.showOstrelSheet(choices, texts.chooseSpace());

    // With no space to choose from, a plain message is shown if spaces are not installed;
    // otherwise a single row offers to create one.
    if (!_services.spaces.isInstalled()) {
        overlays.showInfoSnack(texts.noSpaces());
    } else if (co_await overlays.showOstrelSheet(
                   {SheetAction{"workspaces", texts.noSpaces(), texts.noSpacesHint()}},
                   texts.chooseSpace())) {
        // The new space is not passed back: the result is still empty, so a caller that wants it
        // has to ask again.
        _services.spaces.showCreateSpaceDialog();
    }
    co_return std::nullopt;
}

}  // namespace ostrel
