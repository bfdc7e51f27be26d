#pragma once

#include <map>

#include "base/async.h"
#include "core/prefs/level_markers.h"
#include "core/prefs/mute_timer.h"
#include "matrix/forward.h"

namespace ostrel {

class ActiveClient;

/// The markers of the active account, following the store and the account switch.
class LevelMarkersController : public QObject {
    Q_OBJECT

public:
    LevelMarkersController(PreferenceStore& store, ActiveClient& active);

    const LevelMarkers& markers() const { return _markers; }

signals:
    void changed();

private:
    void reload();

    PreferenceStore& _store;
    ActiveClient& _active;
    LevelMarkers _markers;
};

extern const Provider<LevelMarkersController> levelMarkersProvider;

/// Reads and sets the notification levels of any account's rooms: push rules, markers and timers together.
/// Changes to one room take effect one after another.
class RoomLevels : public QObject {
public:
    RoomLevels(PreferenceStore& store, Clock& clock) : _store(store), _clock(clock) {}

    /// For many rooms, prefer `roomNotifyLevelOf` with the markers of `levelMarkersProvider`.
    RoomNotifyLevel levelOf(const matrix::Room& room) const;
    /// When the room's mute ends by itself, if it does.
    std::optional<QDateTime> mutedUntil(const matrix::Room& room) const;

    /// `until` makes the level `muted` a timed mute. If the server refuses, nothing has changed.
    Task<> writeRoomNotifyLevel(matrix::Room& room, RoomNotifyLevel level,
                                std::optional<QDateTime> until = {});

    /// Returns the room to its former level if its timer has run out. A failure keeps the timer.
    Task<> endMuteIfDue(matrix::Client& client, matrix::RoomId room);

private:
    Task<AsyncMutex::Turn> lock(const matrix::RoomId& room) { return _changes[room].lock(); }
    std::optional<MuteTimer> timerOf(const QString& account, const matrix::RoomId& room) const;
    void applyMarkers(const QString& account, const matrix::RoomId& room, RoomNotifyLevel level);

    PreferenceStore& _store;
    Clock& _clock;
    std::map<matrix::RoomId, AsyncMutex> _changes;
};

extern const Provider<RoomLevels> roomLevelsProvider;

}  // namespace ostrel
