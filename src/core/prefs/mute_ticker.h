#pragma once

#include <QSet>

#include "base/clock.h"
#include "base/task.h"
#include "matrix/forward.h"

namespace ostrel {

class AccountsController;
class PreferenceStore;
class RoomLevels;

/// Ends the timed mutes of all accounts, for as long as it lives: every 30 s, and as soon as an account's
/// first sync of the run is in.
class MuteTicker : public QObject {
public:
    static constexpr auto kInterval = 30s;

    MuteTicker(AccountsController& accounts, RoomLevels& levels, PreferenceStore& store, Clock& clock);

private:
    void watch(matrix::Client& client);
    Detached tick();
    Task<> endDueMutes(matrix::Client& client);

    AccountsController& _accounts;
    RoomLevels& _levels;
    PreferenceStore& _store;
    Timer _timer;
    /// The accounts that have synced since they signed in, in this run.
    QSet<QString> _heardFrom;
    bool _running = false;
};

extern const Provider<MuteTicker> muteTimersProvider;

}  // namespace ostrel
