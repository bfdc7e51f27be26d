#pragma once

#include <functional>

#include "matrix/event.h"

namespace ostrel::matrix {

class Database;
class Rows;

/// The stored current state of one room. Used on the worker.
class StoredState {
public:
    StoredState(Database& database, qint64 roomKey, RoomId roomId)
        : _database(database), _room(roomKey), _roomId(std::move(roomId)) {}

    EventPtr member(const UserId& user) const;
    /// Null unless the event with `id` is current state.
    EventPtr find(const EventId& id) const;
    QList<EventPtr> all() const;
    /// All members when `limit` is negative.
    QList<EventPtr> members(int limit = -1) const;
    /// The state other than members whose type `isWanted`.
    QList<EventPtr> select(const std::function<bool(const QString& type)>& isWanted) const;

    /// Stores what a sync brought when the room's timeline stood at `asOf`.
    void put(const Event& event, const QByteArray& wire, qint64 asOf);
    /// Stores what was fetched beside the sync, unless a sync has written this state after the timeline
    /// position `asOf`, or the event is stored already. Returns whether it was stored.
    bool putUnlessNewer(const Event& event, const QByteArray& wire, qint64 asOf);
    void clear();

private:
    EventPtr read(const Rows& row, int column = 0) const;
    QList<EventPtr> readAll(Rows rows) const;

    Database& _database;
    qint64 _room;
    RoomId _roomId;
};

}  // namespace ostrel::matrix
