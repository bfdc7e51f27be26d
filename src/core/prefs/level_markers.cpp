/*
 * Works out a room's notification level from its push rule state and three per-account lists of
 * marked rooms. The lists are loaded from the store, changed by making a new copy, and written
 * back whole. One table ties each list to its storage key and its level, and reading, writing,
 * comparing and toggling all loop over it.
 */
#include "core/prefs/level_markers.h"

#include "matrix/client.h"
#include "matrix/push/push_rules.h"
#include "matrix/rooms/room.h"
#include "platform/preference_store.h"

namespace ostrel {
namespace {

using matrix::RoomId;

// `rooms` points to a member of `LevelMarkers`, so a loop can reach the matching list in any
// instance. A further marker needs its field, a row in the table and its place in
// `roomNotifyLevelOf`.
struct MarkerSet {
    QLatin1String base;
    RoomNotifyLevel level;
    QList<RoomId> LevelMarkers::* rooms;
};

constexpr MarkerSet kMarkerSets[] = {
    {QLatin1String("ostrel.rooms.ghosted"), RoomNotifyLevel::ghost, &LevelMarkers::ghosted},
    {QLatin1String("ostrel.rooms.alarmed"), RoomNotifyLevel::alarm, &LevelMarkers::alarmed},
    {QLatin1String("ostrel.rooms.silent"), RoomNotifyLevel::silent, &LevelMarkers::silent},
};

}  // namespace

LevelMarkers LevelMarkers::read(const PreferenceStore& store, const QString& account) {
    LevelMarkers markers;
    for (const MarkerSet& set : kMarkerSets) {
        QStringList ids = store.getStringList(levelPrefKey(account, set.base)).value_or(QStringList());
        // Keeps the first of equal ids, so the order of joining survives and the comparison below
        // can rely on distinct entries.
        ids.removeDuplicates();
        for (const QString& id : std::as_const(ids)) (markers.*set.rooms).append(RoomId(id));
    }
    return markers;
}

void LevelMarkers::write(PreferenceStore& store, const QString& account) const {
    for (const MarkerSet& set : kMarkerSets) {
        QStringList ids;
        for (const RoomId& room : this->*set.rooms) ids.append(room.toString());
        // Once the key exists, an empty list is written too; otherwise unmarking the last room
        // would leave the old list in the store.
        const QString key = levelPrefKey(account, set.base);
        // A needless empty list would travel as a change and replace what another device has marked.
        if (!ids.isEmpty() || store.contains(key)) store.setStringList(key, ids);
    }
}

bool LevelMarkers::operator==(const LevelMarkers& other) const {
    // Equal size plus containment one way is enough because neither list repeats a room: [a, b]
    // equals [b, a], but not [a] or [a, c].
    const auto sameSet = [](const QList<RoomId>& one, const QList<RoomId>& two) {
        return one.size() == two.size() &&
               std::ranges::all_of(one, [&](const RoomId& room) { return two.contains(room); });
    };
    return std::ranges::all_of(
        kMarkerSets, [&](const MarkerSet& set) { return sameSet(this->*set.rooms, other.*set.rooms); });
}

LevelMarkers LevelMarkers::withToggled(RoomNotifyLevel level, const RoomId& room) const {
    LevelMarkers next = *this;
    // Adds the room to the set of the chosen level and removes it from the others, so it ends up
    // in at most one. Choosing `alarm` for a ghosted room moves it from `ghosted` to `alarmed`;
    // choosing `all`, `mentions` or `muted` clears it from all three.
    for (const MarkerSet& set : kMarkerSets) toggleInSet(next.*set.rooms, room, set.level == level);
    return next;
}

QString levelPrefKey(const QString& account, const QString& base) {
    return base + u'.' + account;
}

void toggleInSet(QList<RoomId>& set, const RoomId& room, bool add) {
    if (!add) {
        set.removeAll(room);
    } else if (!set.contains(room)) {
        set.append(room);
    }
}

RoomNotifyLevel roomNotifyLevelOf(const matrix::Room& room, const LevelMarkers& markers) {
    return roomNotifyLevelOf(room.id(), room.client().pushRules().roomState(room.id()), markers);
}

RoomNotifyLevel roomNotifyLevelOf(const RoomId& room, matrix::PushRuleState state,
                                  const LevelMarkers& markers) {
    // Ghost and alarm markers win over any push rule state, ghost first. The silent marker counts
    // only while the rules say `notify`: a silent room under `mentionsOnly` is reported as
    // `mentions`.
    if (markers.isGhost(room)) return RoomNotifyLevel::ghost;
    if (markers.isAlarmed(room)) return RoomNotifyLevel::alarm;
    switch (state) {
        case matrix::PushRuleState::notify:
            return markers.isSilent(room) ? RoomNotifyLevel::silent : RoomNotifyLevel::all;
        case matrix::PushRuleState::mentionsOnly: return RoomNotifyLevel::mentions;
        case matrix::PushRuleState::dontNotify: return RoomNotifyLevel::muted;
    }
    Q_UNREACHABLE();
}

}  // namespace ostrel
