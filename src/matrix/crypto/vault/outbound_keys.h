#pragma once

#include <chrono>
#include <optional>

#include "matrix/crypto/formats/olm.h"
#include "matrix/crypto/key_directory.h"

namespace ostrel::matrix {

class Database;
class InboundKeys;

/// When a room's key is replaced at the latest.
struct RotationLimits {
    qint64 messages = 100;
    std::chrono::milliseconds age = std::chrono::weeks(1);

    /// From the content of "m.room.encryption". The server cannot use it to switch rotation off.
    static RotationLimits of(JsonView settings);
};

/// What has to be sent before the next message of a room.
struct SharePlan {
    QString sessionId;
    /// The content of the "m.room_key" for `recipients`.
    Json roomKey;
    QList<DeviceKeys> recipients;
    /// Left out by the sharing policy, and not yet told so.
    QList<DeviceKeys> refused;
    /// Those recipients that have already been told that no Olm session could be started with them.
    QSet<QString> unreachableKeys;
};

/// The Megolm sessions with which this device writes, one per room, and who has been given them.
class OutboundKeys {
public:
    enum class Share {
        offered,  ///< The device may have the key, whether or not the server confirmed its delivery.
        delivered,
        refused,
        unreachable,
    };

    OutboundKeys(Database& database, QByteArray storeKey, InboundKeys& inbound)
        : _database(database), _storeKey(std::move(storeKey)), _inbound(inbound) {}

    /// Replaces the room's key if it is used up, too old, or held by a device that may no longer read along.
    SharePlan plan(const RoomId& room, const QList<UserId>& members, const KeyDirectory& directory,
                   const RotationLimits& limits, qint64 nowMs);
    void record(const RoomId& room, const QList<DeviceKeys>& devices, Share share);
    /// Has the device sent every current key again, as what it was sent may have been unreadable.
    void offerAgain(const QString& curve25519);

    /// The content of the "m.room.encrypted", under the key of the last `plan`.
    Json encrypt(const RoomId& room, const DeviceKeys& own, const QString& type, const Json& content);

private:
    struct Entry {
        olm::OutboundGroupSession session;
        qint64 createdAtMs = 0;
    };

    /// A user, a device id and its Curve25519 key.
    using Address = std::tuple<UserId, QString, QString>;

    std::optional<Entry> load(const RoomId& room) const;
    std::map<Address, Share> shares(const RoomId& room) const;
    Entry rotate(const RoomId& room, const DeviceKeys& own, qint64 nowMs);
    void save(const RoomId& room, const Entry& entry);

    Database& _database;
    QByteArray _storeKey;
    InboundKeys& _inbound;
};

}  // namespace ostrel::matrix
