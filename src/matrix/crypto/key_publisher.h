#pragma once

#include "base/async.h"
#include "matrix/crypto/background_job.h"
#include "matrix/crypto/vault/own_account.h"

namespace ostrel::matrix {

class Api;
class Keyring;

/// Publishes this device's keys, and keeps its one-time keys and its fallback key in stock on the server.
class KeyPublisher : public QObject {
public:
    KeyPublisher(Api& api, Keyring& keyring, Clock& clock);

    /// Takes note of what a sync has reported, if anything, and tops up in the background.
    void restock(const std::optional<OwnAccount::Stock>& stock);
    /// Finishes once the server has this device's keys.
    Task<> publish();

private:
    Task<> topUp();
    Task<int> upload(Json keys);

    Api& _api;
    Keyring& _keyring;
    Clock& _clock;
    /// Until a sync says otherwise, nothing is assumed to be missing.
    OwnAccount::Stock _stock{.oneTimeKeys = std::numeric_limits<int>::max()};
    AsyncMutex _publishing;
    BackgroundJob _upkeep;
};

}  // namespace ostrel::matrix
