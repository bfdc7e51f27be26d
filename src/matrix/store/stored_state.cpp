/*
 * Reads and writes the `state` table for one room and turns its rows back into events. Reads go
 * through `read`, so a row whose JSON gives no state event drops out of a list and counts as
 * absent in a single lookup. Two writes meet on the same row: `put` replaces it outright and
 * records `asOf`, which `putUnlessNewer` later compares against.
 */
#include "matrix/store/stored_state.h"

#include "matrix/store/database.h"

namespace ostrel::matrix {

EventPtr StoredState::member(const UserId& user) const {
    return readAll(_database.query(
                       "SELECT json FROM state WHERE room = ? AND type = 'm.room.member' AND state_key = ?",
                       _room, user))
        .value(0);
}

EventPtr StoredState::find(const EventId& id) const {
    return readAll(_database.query("SELECT json FROM state WHERE room = ? AND event_id = ?", _room, id))
        .value(0);
}

QList<EventPtr> StoredState::all() const {
    return readAll(_database.query("SELECT json FROM state WHERE room = ?", _room));
}

QList<EventPtr> StoredState::members(int limit) const {
    // SQLite takes a negative LIMIT as none, so the default of -1 reads every member.
    return readAll(_database.query(
        "SELECT json FROM state WHERE room = ? AND type = 'm.room.member' ORDER BY state_key LIMIT ?", _room,
        limit));
}

QList<EventPtr> StoredState::select(const std::function<bool(const QString&)>& isWanted) const {
    QList<EventPtr> events;
    for (auto rows = _database.query(
             "SELECT type, json FROM state WHERE room = ? AND type <> 'm.room.member'", _room);
         rows.next();) {
        // The type is tested on its own column, so the JSON of unwanted state is never parsed.
        if (!isWanted(rows.text(0))) continue;
        if (EventPtr event = read(rows, 1)) events.append(std::move(event));
    }
    return events;
}

void StoredState::put(const Event& event, const QByteArray& wire, qint64 asOf) {
    _database.execute("INSERT OR REPLACE INTO state VALUES (?, ?, ?, ?, ?, ?)", _room, event.type,
                      event.stateKey, event.id, asOf, wire);
}

bool StoredState::putUnlessNewer(const Event& event, const QByteArray& wire, qint64 asOf) {
    // A new row gets `as_of` 0, and an update leaves `as_of` alone. If a sync wrote the row at 50,
    // a call with `asOf` 40 changes nothing, while one with 60 replaces the event and keeps the
    // 50. Zero changed rows come back as false.
    return _database.execute(R"(INSERT INTO state VALUES (?1, ?2, ?3, ?4, 0, ?5)
                                ON CONFLICT DO UPDATE SET event_id = ?4, json = ?5
                                WHERE as_of <= ?6 AND event_id <> ?4)",
                             _room, event.type, event.stateKey, event.id, wire, asOf) > 0;
}

void StoredState::clear() {
    _database.execute("DELETE FROM state WHERE room = ?", _room);
}

EventPtr StoredState::read(const Rows& row, int column) const {
    std::optional<Event> event = Event::fromJson(row.json(column), _roomId);
    return event && event->isState() ? std::make_shared<const Event>(std::move(*event)) : nullptr;
}

QList<EventPtr> StoredState::readAll(Rows rows) const {
    QList<EventPtr> events;
    while (rows.next()) {
        if (EventPtr event = read(rows)) events.append(std::move(event));
    }
    return events;
}

}  // namespace ostrel::matrix
