/*
 * Carries out what the user picks for a room from its menu, a swipe or an invitation. The menu is
 * built as rows paired with member functions, and the picked index selects the function to run;
 * swipes reach several of the same functions through a switch. Requests to the server go through
 * runWithFeedback, mostly with a success text worded beforehand. Auto-mute is the exception, as it
 * is set directly on the calls port.
 */
#include "features/rooms/actions/room_commands.h"

#include "core/matrix/display_names.h"
#include "core/matrix/room_status.h"
#include "core/overlays/overlays.h"
#include "core/ports/call_port.h"
#include "core/prefs/chat_prefs.h"
#include "core/prefs/room_levels.h"
#include "core/router/router.h"
#include "features/rooms/actions/room_action_strings.h"
#include "features/rooms/rooms_strings.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_actions.h"

namespace ostrel {
namespace {

using matrix::Room;
using matrix::room_tag::kFavourite;
using matrix::room_tag::kLowPriority;

// Not a coroutine: the tag is checked at the moment of the call, and the task returned already
// stands for either adding or removing.
Task<> toggleTag(Room& room, const QString& tag) {
    return room.hasTag(tag) ? room.actions().removeTag(tag) : room.actions().addTag(tag);
}

}  // namespace

void RoomCommands::openRoomOrVoiceChannel(Room& room) {
    // Without calls installed, a voice channel opens like an ordinary room.
    if (isVoiceChannel(room) && _services.calls.isInstalled())
        return _services.calls.joinVoiceChannel(room.id());
    _services.router.openRoom(room.id());
}

Task<> RoomCommands::showRoomActionsSheet(Room& room, std::optional<QPointF> globalPosition) {
    // Kept until the sheet has closed, because the picked index refers to this very list. One
    // built afresh could have other rows, for instance if calls became available in the meantime.
    const QList<MenuEntry> entries = menuEntries(room);
    QList<SheetAction> actions;
    for (const MenuEntry& entry : entries) actions.append(entry.action);

    Overlays& overlays = _services.overlays;
    const auto picked = co_await (globalPosition && _services.router.isWide()
                                      ? overlays.showMenu(actions, *globalPosition)
                                      : overlays.showOstrelSheet(actions, roomDisplayName(room)));
    // Nothing is picked when the menu or sheet is dismissed. Otherwise the member function of the
    // entry runs on this object with the same room.
    if (picked) co_await (this->*entries[*picked].run)(room);
}

// The rows for favourite and archive name what a tap will do, while those for notifications and
// auto-mute show the present state. Each function must take the room and return a task to fit in
// an entry.
QList<RoomCommands::MenuEntry> RoomCommands::menuEntries(const Room& room) const {
    const RoomActionStrings texts;
    const RoomNotifyLevel level = _services.levels.levelOf(room);
    QList<MenuEntry> entries = {
        {room.hasTag(kFavourite) ? SheetAction{"star", texts.removeFavourite()}
                                 : SheetAction{"star_outline", texts.addFavourite()},
         &RoomCommands::toggleFavourite},
        {{iconOf(level), texts.notifications(notifyLevelLabel(level, Strings::current())),
          describeCurrentLevel(room)},
         &RoomCommands::showNotifyLevelSheet},
        {room.hasTag(kLowPriority) ? SheetAction{"unarchive", texts.unarchive(), texts.unarchiveHint()}
                                   : SheetAction{"archive", texts.archive(), texts.archiveHint()},
         &RoomCommands::toggleArchived},
    };
    // The same condition as in openRoomOrVoiceChannel, so auto-mute is offered only where opening
    // the room would join the call.
    if (isVoiceChannel(room) && _services.calls.isInstalled()) {
        entries.append({_services.calls.isAutoMuted(room.id())
                            ? SheetAction{"mic_off", texts.autoMute(), texts.joinsMuted()}
                            : SheetAction{"mic", texts.autoMute(), texts.joinsUnmuted()},
                        &RoomCommands::toggleAutoMute});
    }
    entries.append({{"mark_email_read", texts.markRead()}, &RoomCommands::markRoomRead});
    entries.append({{.icon = "logout", .label = texts.leaveRoom(), .destructive = true},
                    &RoomCommands::confirmAndLeave});
    return entries;
}

// The value none ends the task without doing anything. Leaving by swipe still asks first, as it
// goes through confirmAndLeave.
Task<> RoomCommands::runRoomSwipeAction(Room& room, RoomSwipeAction action) {
    switch (action) {
        case RoomSwipeAction::none: break;
        case RoomSwipeAction::favourite: co_return co_await toggleFavourite(room);
        case RoomSwipeAction::mute: co_return co_await toggleMuted(room);
        case RoomSwipeAction::markRead: co_return co_await markRoomRead(room);
        case RoomSwipeAction::archive: co_return co_await toggleArchived(room);
        case RoomSwipeAction::leave: co_return co_await confirmAndLeave(room);
    }
}

Task<> RoomCommands::toggleFavourite(Room& room) {
    co_await _services.overlays.runWithFeedback(this, toggleTag(room, kFavourite));
}

Task<> RoomCommands::toggleArchived(Room& room) {
    // Worded before the tag changes, since the check would give the opposite answer afterwards: a
    // room that has the low priority tag now is about to be unarchived.
    const QString success =
        room.hasTag(kLowPriority) ? RoomActionStrings().unarchived() : RoomActionStrings().archived();
    co_await _services.overlays.runWithFeedback(this, toggleTag(room, kLowPriority), success);
}

Task<> RoomCommands::toggleAutoMute(Room& room) {
    // Nothing is awaited here. It is a coroutine so that it has the signature that a menu entry
    // needs.
    co_return _services.calls.setAutoMute(room.id(), !_services.calls.isAutoMuted(room.id()));
}

Task<> RoomCommands::markRoomRead(Room& room) {
    using enum matrix::ReceiptVisibility;
    // The preference decides who sees the receipt, not whether the room is marked: with receipts
    // turned off, it goes to the user's own devices only.
    co_await _services.overlays.runWithFeedback(
        this, markAsRead(room, _services.chatPrefs.prefs().sendReadReceipts ? everyone : ownDevicesOnly));
}

Task<> RoomCommands::confirmAndLeave(Room& room) {
    const RoomActionStrings texts;
    // Taken before leaving, so that the question and the later confirmation use the same name.
    const QString name = roomDisplayName(room);
    const bool confirmed = co_await _services.overlays.showConfirmDialog(
        {.title = texts.leaveQuestion(name), .message = texts.leaveWarning(), .confirmLabel = texts.leave()});
    if (confirmed)
        co_await _services.overlays.runWithFeedback(this, room.actions().leave(), texts.left(name));
}

Task<> RoomCommands::acceptInvite(Room& room) {
    const QString success = RoomsStrings().joined(roomDisplayName(room));
    // The room opens only after the join has succeeded; after a failure the user stays where they
    // are.
    if (co_await _services.overlays.runWithFeedback(this, room.actions().join(), success))
        _services.router.openRoom(room.id());
}

// Declining is the same request as leaving, but without the question that confirmAndLeave asks.
Task<> RoomCommands::declineInvite(Room& room) {
    const QString success = RoomsStrings().declined(roomDisplayName(room));
    co_await _services.overlays.runWithFeedback(this, room.actions().leave(), success);
}

}  // namespace ostrel
