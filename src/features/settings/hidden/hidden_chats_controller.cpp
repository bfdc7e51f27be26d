#include "features/settings/hidden/hidden_chats_controller.h"

#include "core/matrix/display_names.h"
#include "core/matrix/room_status.h"
#include "core/overlays/overlays.h"
#include "core/prefs/room_levels.h"
#include "core/router/locations.h"
#include "core/router/router.h"
#include "features/settings/hidden/hidden_chats_strings.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/rooms.h"

namespace ostrel {

HiddenChatsController::HiddenChatsController(Services services) : _services(services) {
    const auto later = [this] { _refresh.request(); };
    connect(&services.markers, &LevelMarkersController::changed, this, later);
    connect(&services.client.rooms(), &matrix::Rooms::roomChanged, this, later);
    connect(&services.client.rooms(), &matrix::Rooms::roomRemoved, this, later);
    Strings::installed().watch(this, [this](Strings) { refresh(); });
}

void HiddenChatsController::open(const QString& roomId) {
    _services.router.push(roomLocation(matrix::RoomId(roomId)));
}

Detached HiddenChatsController::unhide(QString roomId) {
    constexpr auto kLevel = RoomNotifyLevel::muted;
    matrix::Room* room = _services.client.room(matrix::RoomId(roomId));
    if (!room) co_return;
    co_await _services.overlays.runWithFeedback(this, _services.levels.writeRoomNotifyLevel(*room, kLevel),
                                                notifyLevelConfirmation(kLevel, Strings::current()));
}

void HiddenChatsController::refresh() {
    std::vector<SettingsRow> rows;
    for (const matrix::RoomId& id : _services.markers.markers().ghosted) {
        const matrix::Room* room = _services.client.room(id);
        if (!room || !_services.client.rooms().all().contains(room)) continue;
        rows.push_back({id.toString(), iconOf(RoomNotifyLevel::ghost), roomDisplayName(*room),
                        HiddenChatsStrings().unread(unreadCount(*room))});
    }
    _rooms.setRows(std::move(rows));
}

}  // namespace ostrel
