/*
 * Feeds the active client's syncs to the rest of the app, thinned out in time or counted per room.
 * ThrottledSync holds at most one undelivered update, so a newer one replaces it. Both providers
 * reconnect through the client provider's follow, and both start afresh for each client it hands
 * them.
 */
#include "core/matrix/sync_streams.h"

#include "core/matrix/active_client.h"
#include "matrix/sync/sync_loop.h"

namespace ostrel {
namespace {

constexpr Duration kSyncThrottle = 100ms;

}  // namespace

void ThrottledSync::push(matrix::SyncUpdatePtr update) {
    // With pushes at 0, 30 and 60 ms, the first goes out at once, the second is overwritten, and
    // the third goes out at 100 ms.
    _pending = std::move(update);
    if (!_pause.isActive()) deliverPending();
}

void ThrottledSync::reset() {
    _pause.stop();
    _pending.reset();
}

void ThrottledSync::deliverPending() {
    if (!_pending) return;
    // The pause starts and _pending is emptied before the signal, so an update pushed by a
    // receiver is held for the next round.
    _pause.start(kSyncThrottle, [this] { deliverPending(); });
    emit updated(std::exchange(_pending, nullptr));
}

const Provider<ThrottledSync> syncProvider([](ProviderScope& scope) {
    auto sync = std::make_unique<ThrottledSync>(scope.get(clockProvider));
    scope.get(clientProvider).follow(sync.get(), [&sync = *sync](matrix::Client& client, QObject* context) {
        sync.reset();
        QObject::connect(&client.sync(), &matrix::SyncLoop::updated, context,
                         [&sync](const matrix::SyncUpdatePtr& update) { sync.push(update); });
    });
    return sync;
});

bool syncTouchesRoom(const matrix::SyncUpdate& update, const matrix::RoomId& room) {
    return !update.accountData.isEmpty() || update.room(room);
}

const KeyedProvider<matrix::RoomId, Observable<int>> roomSyncProvider([](ProviderScope& scope,
                                                                         const matrix::RoomId& room) {
    auto counter = std::make_unique<Observable<int>>();
    const auto count = [&counter = *counter, room](const matrix::SyncUpdatePtr& update) {
        if (syncTouchesRoom(*update, room)) counter.set(counter.get() + 1);
    };
    scope.get(clientProvider)
        .follow(counter.get(), [&counter = *counter, count](matrix::Client& client, QObject* context) {
            counter.set(0);
            QObject::connect(&client.sync(), &matrix::SyncLoop::updated, context, count);
        });
    return counter;
});

}  // namespace ostrel
