#pragma once

#include <QPointF>

#include "base/clock.h"
#include "core/overlays/standard_overlays.h"
#include "core/prefs/chat_choices.h"
#include "core/prefs/room_notify_level.h"
#include "features/rooms/model/spaces.h"
#include "matrix/forward.h"

namespace ostrel {

class ChatPrefsController;
class NewChatPrefsController;
class Overlays;
class RoomLevels;
class Router;
class CallPort;
class SpacesPort;

/// What the user can do to a room, each with its sheets, its questions and its feedback. A screen owns one:
/// what is under way when the screen closes still reaches the server, but shows and opens nothing.
class RoomCommands : public QObject {
public:
    struct Services {
        matrix::Client& client;
        Overlays& overlays;
        Router& router;
        RoomLevels& levels;
        ChatPrefsController& chatPrefs;
        NewChatPrefsController& newChatPrefs;
        CallPort& calls;
        SpacesPort& spaces;
        Clock& clock;
    };

    explicit RoomCommands(Services services) : _services(services) {}

    void openRoomOrVoiceChannel(matrix::Room& room);
    /// A pop-up menu at `globalPosition` in a wide window, else a sheet.
    Task<> showRoomActionsSheet(matrix::Room& room, std::optional<QPointF> globalPosition = {});
    Task<> runRoomSwipeAction(matrix::Room& room, RoomSwipeAction action);

    Task<> toggleFavourite(matrix::Room& room);
    Task<> toggleArchived(matrix::Room& room);
    Task<> markRoomRead(matrix::Room& room);
    Task<> confirmAndLeave(matrix::Room& room);
    Task<> acceptInvite(matrix::Room& room);
    Task<> declineInvite(matrix::Room& room);

    // In level_commands.cpp.
    /// Unmutes, or asks for how long to mute.
    Task<> toggleMuted(matrix::Room& room);
    Task<> showNotifyLevelSheet(matrix::Room& room);
    Task<> showMuteSheet(matrix::Room& room);
    Task<> applyRoomNotifyLevel(matrix::Room& room, RoomNotifyLevel level,
                                std::optional<QDateTime> mutedUntil = {});
    /// Empty unless the room is muted for a while.
    QString mutedUntilText(const matrix::Room& room, Strings strings = Strings::current()) const;

    // In new_chat_commands.cpp.
    Task<> showNewChatSheet();
    Task<> showCreateRoomDialog();
    Task<> showJoinRoomDialog();
    Task<std::optional<matrix::RoomId>> showSpacePickerSheet(Spaces spaces);

private:
    struct MenuEntry {
        SheetAction action;
        Task<> (RoomCommands::*run)(matrix::Room&);
    };

    QList<MenuEntry> menuEntries(const matrix::Room& room) const;
    Task<> toggleAutoMute(matrix::Room& room);
    /// The level's description, or for a timed mute its end.
    QString describeCurrentLevel(const matrix::Room& room, Strings strings = Strings::current()) const;
    QString describeMuteEnd(const QDateTime& until, Strings strings = Strings::current()) const;
    Task<std::optional<QDateTime>> pickUntil();

    Services _services;
};

}  // namespace ostrel
