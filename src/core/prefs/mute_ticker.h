#pragma once

#include "base/clock.h"

namespace ostrel {

class AccountsController;
class PreferenceStore;
class RoomLevels;

namespace matrix {
class Client;
}

/// Ends the timed mutes of all accounts, for as long as it lives.
class MuteTicker : public QObject {
public:
    static constexpr auto kInterval = 30s;

    MuteTicker(AccountsController& accounts, RoomLevels& levels, PreferenceStore& store, Clock& clock);

private:
    void tick();
    Task<> endDueMutes(matrix::Client& client);

    AccountsController& _accounts;
    RoomLevels& _levels;
    PreferenceStore& _store;
    Timer _timer;
    bool _running = false;
};

extern const Provider<MuteTicker> muteTimersProvider;

}  // namespace ostrel
