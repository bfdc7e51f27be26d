#pragma once

#include <algorithm>

#include <QHash>
#include <QList>

namespace ostrel::matrix {

class Room;

/// Rooms ordered by the time of their latest activity, newest first. Moving one room never sorts the others.
class ActivityOrder {
public:
    const QList<Room*>& rooms() const { return _rooms; }

    /// Adds `room` or moves it to where `time` belongs.
    void place(Room* room, qint64 time) {
        if (const auto known = _times.constFind(room); known != _times.cend() && *known == time) return;
        remove(room);
        _rooms.insert(firstNotAfter(time), room);
        _times.insert(room, time);
    }

    void remove(Room* room) {
        if (!_times.contains(room)) return;
        _rooms.removeAt(_rooms.indexOf(room, firstNotAfter(_times.value(room))));
        _times.remove(room);
    }

    void clear() { *this = {}; }

private:
    qsizetype firstNotAfter(qint64 time) const {
        return std::ranges::partition_point(_rooms, [&](Room* room) { return _times.value(room) > time; }) -
               _rooms.begin();
    }

    QList<Room*> _rooms;
    QHash<Room*, qint64> _times;
};

}  // namespace ostrel::matrix
