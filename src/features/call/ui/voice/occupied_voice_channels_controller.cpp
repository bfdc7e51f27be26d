/*
 * Tracks the joined voice channels of one space and publishes a row for those that have members.
 * follow() rebuilds the set of channels when rooms change; refreshRows() then filters it, and also
 * runs alone when a channel's members change. `_channels` holds the empty channels too, `_rows`
 * only what is shown.
 */
#include "features/call/ui/voice/occupied_voice_channels_controller.h"

#include "base/observable.h"
#include "features/call/rtc/room_call_members.h"
#include "features/call/ui/call_flow.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/rooms.h"

namespace ostrel::call {

OccupiedVoiceChannelsController::OccupiedVoiceChannelsController(Services services, matrix::Client& client,
                                                                 matrix::RoomId space)
    : _services(std::move(services)), _client(client), _space(std::move(space)) {
    // Not narrowed to this space, so follow() also runs for changes in unrelated rooms and must
    // cope with finding nothing new.
    connect(&client.rooms(), &matrix::Rooms::roomChanged, this, &OccupiedVoiceChannelsController::follow);
    connect(&client.rooms(), &matrix::Rooms::roomRemoved, this, &OccupiedVoiceChannelsController::follow);
    follow();
}

void OccupiedVoiceChannelsController::follow() {
    // An unknown space counts as having no children, which empties the list.
    const matrix::Room* space = _client.room(_space);
    std::vector<Channel> channels;
    for (const matrix::RoomId& id : space ? space->spaceChildren() : QList<matrix::RoomId>()) {
        const matrix::Room* room = _client.room(id);
        if (!room || room->membership() != matrix::Membership::join || !isVoiceChannel(*room)) continue;
        const auto kept = std::ranges::find(_channels, id, &Channel::id);
        if (kept != _channels.end()) {
            // A kept channel moves over with its members object, whose connection still stands;
            // connecting again at each run would multiply the calls to refreshRows().
            channels.push_back(std::move(*kept));
            continue;
        }
        Channel channel{.id = id, .members = _services.members(id), .membersView = _services.membersView(id)};
        connect(channel.members.get(), &RoomCallMembers::changed, this,
                &OccupiedVoiceChannelsController::refreshRows);
        channels.push_back(std::move(channel));
    }
    _channels = std::move(channels);
    refreshRows();
}

void OccupiedVoiceChannelsController::refreshRows() {
    QList<OccupiedChannelRow> rows;
    for (const Channel& channel : _channels) {
        // The channel stays in `_channels` and connected, so its row appears as soon as somebody
        // joins.
        if (channel.members->get().isEmpty()) continue;
        const matrix::Room* room = _client.room(channel.id);
        rows.append({.id = channel.id.toString(),
                     .name = room ? room->displayName() : channel.id.toString(),
                     .members = channel.membersView});
    }
    // Equal rows stay silent, which spares QML from reading the whole list again.
    if (rows == _rows) return;
    _rows = std::move(rows);
    emit changed();
}

void OccupiedVoiceChannelsController::join(const QString& id) {
    _services.join(matrix::RoomId(id));
}

}  // namespace ostrel::call
