#pragma once

#include <optional>

#include <QDateTime>
#include <QMap>

#include "core/prefs/room_notify_level.h"
#include "matrix/ids.h"

namespace ostrel {

class PreferenceStore;

/// A mute that ends by itself.
struct MuteTimer {
    QDateTime until;
    /// The level that the room returns to.
    RoomNotifyLevel restore = RoomNotifyLevel::all;

    bool operator==(const MuteTimer&) const = default;
};

using MuteTimers = QMap<matrix::RoomId, MuteTimer>;

/// The level to come back to when a room at `level` is muted for a while.
RoomNotifyLevel levelAfterMute(RoomNotifyLevel level);

QString encodeMuteTimers(const MuteTimers& timers);
/// Skips whatever is malformed.
MuteTimers decodeMuteTimers(const QString& text);

MuteTimers readMuteTimers(const PreferenceStore& store, const QString& account);
void writeMuteTimers(PreferenceStore& store, const QString& account, const MuteTimers& timers);
/// Stores one room's timer, or removes it.
void setMuteTimer(PreferenceStore& store, const QString& account, const matrix::RoomId& room,
                  const std::optional<MuteTimer>& timer);

}  // namespace ostrel
