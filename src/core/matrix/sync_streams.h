#pragma once

#include <QObject>

#include "base/clock.h"
#include "base/observable.h"
#include "base/provider.h"
#include "matrix/sync/sync_update.h"

namespace ostrel {

/// Passes on the first sync of a burst at once, and then the latest one every 100 ms. It says when to look at
/// the rooms again; whoever needs every event listens to the client's `SyncLoop`.
class ThrottledSync : public QObject {
    Q_OBJECT

public:
    explicit ThrottledSync(Clock& clock) : _pause(clock) {}

    void push(matrix::SyncUpdatePtr update);
    /// Drops the update that is held back.
    void reset();

signals:
    void updated(const ostrel::matrix::SyncUpdatePtr& update);

private:
    void deliverPending();

    Timer _pause;
    matrix::SyncUpdatePtr _pending;
};

/// The syncs of whichever client is active.
extern const Provider<ThrottledSync> syncProvider;

/// Global account data touches every room, since it can change how any of them is shown.
bool syncTouchesRoom(const matrix::SyncUpdate& update, const matrix::RoomId& room);

/// Counts the active client's syncs that touch one room.
extern const KeyedProvider<matrix::RoomId, Observable<int>> roomSyncProvider;

}  // namespace ostrel
