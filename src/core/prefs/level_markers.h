#pragma once

#include <QList>

#include "core/prefs/room_notify_level.h"
#include "matrix/forward.h"
#include "matrix/ids.h"

namespace ostrel {

class PreferenceStore;

/// The part of one account's notification levels that push rules cannot hold. Each set keeps the order in
/// which rooms joined it.
struct LevelMarkers {
    QList<matrix::RoomId> ghosted;
    QList<matrix::RoomId> alarmed;
    QList<matrix::RoomId> silent;

    static LevelMarkers read(const PreferenceStore& store, const QString& account);
    void write(PreferenceStore& store, const QString& account) const;

    bool isGhost(const matrix::RoomId& room) const { return ghosted.contains(room); }
    bool isAlarmed(const matrix::RoomId& room) const { return alarmed.contains(room); }
    bool isSilent(const matrix::RoomId& room) const { return silent.contains(room); }

    /// The markers after `level` has been chosen for `room`.
    LevelMarkers withToggled(RoomNotifyLevel level, const matrix::RoomId& room) const;

    /// Each set compared as a set: its order tells nothing about a level.
    bool operator==(const LevelMarkers& other) const;
};

/// The start of every key that holds markers or timed mutes.
inline constexpr QLatin1String kLevelKeyPrefix("ostrel.rooms.");

QString levelPrefKey(const QString& account, const QString& base);

/// Adds `room` at the end, unless it is in the set, or removes it.
void toggleInSet(QList<matrix::RoomId>& set, const matrix::RoomId& room, bool add);

RoomNotifyLevel roomNotifyLevelOf(const matrix::Room& room, const LevelMarkers& markers);
RoomNotifyLevel roomNotifyLevelOf(const matrix::RoomId& room, matrix::PushRuleState state,
                                  const LevelMarkers& markers);

}  // namespace ostrel
