#include "core/prefs/mute_ticker.h"

#include <QDebug>

#include "core/matrix/accounts.h"
#include "core/prefs/room_levels.h"
#include "matrix/client.h"
#include "matrix/sync/sync_loop.h"
#include "platform/preference_store.h"

namespace ostrel {

const Provider<MuteTicker> muteTimersProvider([](ProviderScope& scope) {
    return std::make_unique<MuteTicker>(scope.get(accountsProvider), scope.get(roomLevelsProvider),
                                        scope.get(sharedPreferencesProvider), scope.get(clockProvider));
});

MuteTicker::MuteTicker(AccountsController& accounts, RoomLevels& levels, PreferenceStore& store, Clock& clock)
    : _accounts(accounts), _levels(levels), _store(store), _timer(clock) {
    accounts.forEachClient(this, [this](matrix::Client& client) { watch(client); });
    post(*this, [this] { tick(); });
    _timer.startRepeating(kInterval, [this] { tick(); });
}

void MuteTicker::watch(matrix::Client& client) {
    connect(&client.sync(), &matrix::SyncLoop::updated, this, [this, &client] {
        if (_heardFrom.contains(client.name())) return;
        _heardFrom.insert(client.name());
        tick();
    });
    connect(&client, &matrix::Client::loginStateChanged, this,
            [this, &client] { _heardFrom.remove(client.name()); });
}

Detached MuteTicker::tick() {
    if (std::exchange(_running, true)) co_return;
    const Finally done(this, [this] { _running = false; });
    try {
        for (size_t i = 0; i < _accounts.state().clients.size(); ++i) {
            matrix::Client& client = *_accounts.state().clients[i];
            // Until a sync of this run is in, the rooms and rules are those of the last run, which may not
            // yet hold its last mutes: such a room would count as no longer silenced, lose its timer and stay
            // muted.
            if (client.isLoggedIn() && _heardFrom.contains(client.name())) co_await endDueMutes(client);
        }
    } catch (const std::exception& error) {
        // The next tick tries again.
        qWarning("Ostrel: timed mutes (%s)", error.what());
    }
}

Task<> MuteTicker::endDueMutes(matrix::Client& client) {
    for (const matrix::RoomId& room : readMuteTimers(_store, client.name()).keys()) {
        try {
            co_await _levels.endMuteIfDue(client, room);
        } catch (const std::exception& error) {
            qWarning().noquote() << QStringLiteral("Ostrel: ending mute of %1 failed (%2)")
                                        .arg(room.toString(), QString::fromUtf8(error.what()));
        }
    }
}

}  // namespace ostrel
