/*
 * Tracks which spaces list which rooms, fed one room at a time through update. It keeps the joined
 * spaces and a reverse index from child to parents in step, and separately remembers the children
 * of spaces that are not joined. The queries read those maps and return copies.
 */
#include "features/rooms/model/spaces.h"

namespace ostrel {

bool Spaces::update(const matrix::RoomId& id, const RoomFactsPtr& room) {
    // Takes the old listing out before the new one goes in, so that the two can be compared below.
    // A room that is gone or no longer a space ends up without an entry.
    const QList<matrix::RoomId> listedBefore = _listings.take(id);
    if (room && room->chat.isSpace) _listings.insert(id, room->children);
    const RoomFactsPtr before = _spaces.take(id);
    const RoomFactsPtr after = room && room->isJoinedSpace() ? room : nullptr;
    if (after) _spaces.insert(id, after);
    // Not a joined space before or after: names and parents are untouched, so a changed listing is
    // the one thing to report.
    if (!before && !after) return listedBefore != _listings.value(id);
    // With the same children the reverse index is still right, and only a new name counts as a
    // change.
    if (before && after && before->children == after->children) return before->chat.name != after->chat.name;

    if (before) {
        // Old links go before new ones come. A child listed both times, as B in {A, B} to {B, C},
        // is removed and appended again, and so does not gain the same parent twice.
        for (const matrix::RoomId& child : before->children) _parents[child].removeAll(id);
    }
    if (after) {
        for (const matrix::RoomId& child : after->children) _parents[child].append(id);
    }
    return true;
}

QList<RoomFactsPtr> Spaces::joinedSpaces() const {
    QList<RoomFactsPtr> spaces = _spaces.values();
    // The map yields spaces by id, and the stable sort keeps that order where activity is equal.
    std::ranges::stable_sort(spaces, std::greater(),
                             [](const RoomFactsPtr& space) { return space->chat.lastActivity; });
    return spaces;
}

QList<RoomFactsPtr> Spaces::topLevelSpaces() const {
    QList<RoomFactsPtr> spaces = joinedSpaces();
    spaces.removeIf([this](const RoomFactsPtr& space) { return !_parents.value(space->id()).isEmpty(); });
    return spaces;
}

QList<RoomFactsPtr> Spaces::nestedSpacesOf(const RoomFacts& space) const {
    QList<RoomFactsPtr> spaces = joinedSpaces();
    spaces.removeIf([&](const RoomFactsPtr& other) { return !space.children.contains(other->id()); });
    return spaces;
}

QSet<matrix::RoomId> Spaces::spaceChildRoomIds(const matrix::RoomId& space) const {
    const QList<matrix::RoomId> children = _listings.value(space);
    return {children.begin(), children.end()};
}

QStringList Spaces::spaceLabelsFor(const matrix::RoomId& room) const {
    QStringList names;
    // The lookup relies on update: an id is in `_parents` only while its space is in `_spaces`, so
    // the pointer is not null.
    for (const matrix::RoomId& parent : _parents.value(room)) names.append(_spaces[parent]->chat.name);
    return names;
}

}  // namespace ostrel
