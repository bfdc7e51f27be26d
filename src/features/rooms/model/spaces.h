#pragma once

#include <QHash>
#include <QMap>
#include <QSet>

#include "features/rooms/model/room_facts.h"

namespace ostrel {

/// The joined spaces and what they list. Only the parent's side of the link counts.
class Spaces {
public:
    /// Takes in the new facts of any room, null if it is gone. True if names or links have changed.
    bool update(const matrix::RoomId& id, const RoomFactsPtr& room);

    /// Each of these lists is ordered by activity, the latest first.
    QList<RoomFactsPtr> joinedSpaces() const;
    /// Those that no joined space lists.
    QList<RoomFactsPtr> topLevelSpaces() const;
    QList<RoomFactsPtr> nestedSpacesOf(const RoomFacts& space) const;

    /// One level deep; empty for anything but a space. A space that the user has not joined (or has left)
    /// still tells what it lists, so that a filter chosen by it keeps its rooms.
    QSet<matrix::RoomId> spaceChildRoomIds(const matrix::RoomId& space) const;
    /// The names of the spaces that list the room.
    QStringList spaceLabelsFor(const matrix::RoomId& room) const;

private:
    QMap<matrix::RoomId, RoomFactsPtr> _spaces;
    QHash<matrix::RoomId, QList<matrix::RoomId>> _parents;
    /// The children of every space, joined or not.
    QHash<matrix::RoomId, QList<matrix::RoomId>> _listings;
};

}  // namespace ostrel
