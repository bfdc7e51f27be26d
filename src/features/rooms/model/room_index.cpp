/*
 * Keeps a snapshot of each room of the active client together with running totals and the spaces.
 * A switch of client or a change of the direct-chat data rebuilds everything, while a change of
 * one room goes through replace(), which adjusts the totals by the difference. Both paths signal
 * only after rooms, totals and spaces are updated, so a slot reads a consistent index.
 */
#include "features/rooms/model/room_index.h"

#include "core/matrix/active_client.h"
#include "matrix/account/account_data.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/rooms.h"

namespace ostrel {

const Provider<RoomIndex> roomsProvider([](ProviderScope& scope) {
    return std::make_unique<RoomIndex>(scope.get(clientProvider));
});

RoomIndex::RoomIndex(ActiveClient& active) {
    active.follow(this, [this](matrix::Client& client, QObject* context) {
        // The former client's manyApplied may not come any more, so the flag must not carry over.
        _isTakingMany = false;
        connect(&client.rooms(), &matrix::Rooms::roomChanged, context,
                [this](const matrix::Room* room) { replace(room->id(), factsOf(*room)); });
        connect(&client.rooms(), &matrix::Rooms::roomRemoved, context,
                [this](const matrix::RoomId& id) { replace(id, nullptr); });
        connect(&client.rooms(), &matrix::Rooms::applyingMany, context, [this] { _isTakingMany = true; });
        connect(&client.rooms(), &matrix::Rooms::manyApplied, context, [this] {
            _isTakingMany = false;
            emit tookMany();
        });
        connect(&client.accountData(), &matrix::AccountData::changed, context,
                [this, &client](const QString& type) {
                    // This data says which rooms are direct chats, so the facts of several rooms
                    // may be out of date at once.
                    if (type == matrix::event_type::kDirect) rebuild(client);
                });
        rebuild(client);
    });
}

QList<BridgeNetwork> RoomIndex::bridgedNetworks() const {
    QList<BridgeNetwork> networks;
    for (const BridgeNetwork network : kBridgeNetworks) {
        if (_totals.bridgedRooms[static_cast<std::size_t>(network)] > 0) networks.append(network);
    }
    return networks;
}

void RoomIndex::Totals::add(const RoomFactsPtr& room, int sign) {
    if (!room) return;
    // replace() passes -1 with the former facts and +1 with the new: an archived room going from 3
    // unread to 5 changes the sum by -3 + 5 = 2. A left room adds nothing here.
    if (room->isArchived && !room->isLeft()) archivedUnread += sign * room->unreadCount;
    if (room->network) bridgedRooms[static_cast<std::size_t>(*room->network)] += sign;
}

void RoomIndex::rebuild(const matrix::Client& client) {
    _rooms.clear();
    _totals = {};
    _spaces = {};
    const QList<matrix::Room*> rooms = client.rooms().all() + client.rooms().archive();
    _rooms.reserve(rooms.size());
    for (const matrix::Room* room : rooms) {
        const RoomFactsPtr facts = factsOf(*room);
        _rooms.insert(room->id(), facts);
        _totals.add(facts, +1);
        _spaces.update(room->id(), facts);
    }
    emit rebuilt();
    emit spacesChanged();
    emit totalsChanged();
}

void RoomIndex::replace(const matrix::RoomId& id, const RoomFactsPtr& after) {
    // For a new id operator[] inserts a null pointer, so before is null. For an unknown id take()
    // gives null, and a removal then ends at the next line without a signal.
    const RoomFactsPtr before = after ? std::exchange(_rooms[id], after) : _rooms.take(id);
    if (!before && !after) return;
    const Totals totalsBefore = _totals;
    _totals.add(before, -1);
    _totals.add(after, +1);
    const bool spacesDiffer = _spaces.update(id, after);

    emit roomChanged(before, after);
    if (spacesDiffer) emit spacesChanged();
    if (_totals != totalsBefore) emit totalsChanged();
}

}  // namespace ostrel
