#pragma once

#include "base/async.h"
#include "matrix/crypto/cooldown.h"
#include "matrix/ids.h"

namespace ostrel::matrix {

class Api;
class Keyring;

/// Downloads the devices and identities of users into the `KeyDirectory`.
class DeviceLists : public QObject {
public:
    DeviceLists(Api& api, Keyring& keyring, Clock& clock);

    /// Tracks `users` from now on, and downloads those that are out of date. A user whose server cannot be
    /// reached stays as last known.
    Task<> refresh(QList<UserId> users);
    Task<> refreshTracked();
    /// Downloads the user's keys whether or not a change has been reported; fails if they do not come.
    Task<> reload(UserId user);

private:
    /// Yields whether the server has answered for all of them.
    Task<bool> download(QList<UserId> users);

    Api& _api;
    Keyring& _keyring;
    Cooldown<UserId> _unanswered;
    AsyncMutex _downloading;
};

}  // namespace ostrel::matrix
