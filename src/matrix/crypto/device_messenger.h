#pragma once

#include "base/async.h"
#include "matrix/crypto/cooldown.h"
#include "matrix/crypto/user_keys.h"

namespace ostrel::matrix {

class Api;
class Keyring;

/// Sends events straight to devices, starting Olm sessions where there are none.
class DeviceMessenger : public QObject {
public:
    /// As a device id: every device of the user.
    static constexpr QLatin1StringView kAllDevices{"*"};

    DeviceMessenger(Api& api, Keyring& keyring, Clock& clock);

    Task<> sendPlain(UserId user, QStringList deviceIds, QString type, Json content);
    /// `messages` holds the contents by user and device id.
    Task<> sendPlain(QString type, Json messages);

    /// Returns the devices with which there is an Olm session afterwards.
    Task<QList<DeviceKeys>> connectTo(QList<DeviceKeys> devices);
    /// Leaves out the devices that `connectTo` has not reached.
    Task<> sendEncrypted(QList<DeviceKeys> devices, QString type, Json content);

    /// Replaces a session that no longer works with a new one, which the device then uses too.
    Task<> repairSession(DeviceKeys device);

private:
    Task<QList<DeviceKeys>> withoutSession(QList<DeviceKeys> devices);
    Task<> startSessions(QList<DeviceKeys> devices);

    Api& _api;
    Keyring& _keyring;
    /// Both by Curve25519 key.
    Cooldown<QString> _withoutKeys;
    Cooldown<QString> _repaired;
    AsyncMutex _claiming;
};

}  // namespace ostrel::matrix
