#pragma once

#include <deque>

#include "matrix/crypto/background_job.h"
#include "matrix/crypto/user_keys.h"
#include "matrix/encryption.h"

namespace ostrel::matrix {

class CrossSigning;
class DeviceLists;
class DeviceMessenger;
class KeyBackup;
class Keyring;
struct Chore;

/// Gets room keys and secrets that this device lacks, and hands them to the user's other verified devices.
class KeyRequests : public QObject {
public:
    struct Services {
        Keyring& keyring;
        DeviceLists& devices;
        DeviceMessenger& messenger;
        KeyBackup& backup;
        CrossSigning& crossSigning;
    };

    KeyRequests(Services services, Clock& clock);

    /// Asks the own other devices, without waiting for their answer, and looks in the backup.
    Task<> requestRoomKey(RoomKeyId id, QString senderKey);
    Task<> requestMissingSecrets();

    /// Answers `event` if it is a request from a device that may have what it asks for.
    void receive(const ToDeviceEvent& event);
    /// Tells the other devices that the request of a chore to withdraw needs no more answers.
    Task<> withdrawAnswered(Chore chore);

private:
    struct MissingKey {
        RoomKeyId id;
        QString senderKey;
    };

    Task<> requestMissingKeys();
    Task<> requestMissingKey(MissingKey key);
    Task<> askDevices(MissingKey key, QStringList deviceIds);
    Task<> answer(QString type, Json request);
    Task<std::optional<DeviceKeys>> verifiedRequester(QString deviceId);
    Task<> sendRequest(QStringList deviceIds, QString type, QString action, QString requestId,
                       Json fields = {});
    QStringList verifiedDeviceIds() const;

    Services _services;
    /// They wait here until there is a backup or a verified device to turn to.
    std::deque<MissingKey> _missing;
    BackgroundJob _upkeep;
};

}  // namespace ostrel::matrix
