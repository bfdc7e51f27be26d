/*
 * Declares the encryptor, whose one entry point is encrypt; share and tellWithheld are steps of
 * it. The services are held by reference and must outlive it.
 */
#pragma once

#include <map>

#include "base/async.h"
#include "base/json.h"
#include "matrix/ids.h"

namespace ostrel::matrix {

class DeviceLists;
class DeviceMessenger;
class Keyring;
class Room;
struct DeviceKeys;
struct SharePlan;

/// Encrypts room events, after handing the room's key to the devices that may read them.
class RoomEncryptor : public QObject {
public:
    RoomEncryptor(Keyring& keyring, DeviceLists& devices, DeviceMessenger& messenger, Clock& clock)
        : _keyring(keyring), _devices(devices), _messenger(messenger), _clock(clock) {}

    Task<Json> encrypt(Room& room, QString type, Json content);

private:
    Task<> share(RoomId room, SharePlan plan);
    Task<> tellWithheld(RoomId room, QString sessionId, QList<DeviceKeys> refused,
                        QList<DeviceKeys> unreachable);

    Keyring& _keyring;
    DeviceLists& _devices;
    DeviceMessenger& _messenger;
    Clock& _clock;
    // One lock for each room, made on first use. A std::map keeps a lock in place while others are
    // added.
    std::map<RoomId, AsyncMutex> _turns;
};

}  // namespace ostrel::matrix
