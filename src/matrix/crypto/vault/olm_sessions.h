#pragma once

#include <optional>

#include "matrix/crypto/formats/olm.h"
#include "matrix/crypto/user_keys.h"

namespace ostrel::matrix {

class Database;
class OwnAccount;

/// The encrypted channels between this device and others.
class OlmSessions {
public:
    OlmSessions(Database& database, QByteArray storeKey, OwnAccount& account)
        : _database(database), _storeKey(std::move(storeKey)), _account(account) {}

    bool exists(const DeviceKeys& device) const;
    /// Starts a session from the device's part of a key claim. False unless that holds a key signed by the
    /// device.
    bool start(const DeviceKeys& device, JsonView claimedKeys);

    /// The content of the "m.room.encrypted" that carries the event to `device`; none without a session.
    std::optional<Json> encrypt(const DeviceKeys& device, const QString& type, const Json& content);
    /// None if no session can read the message.
    std::optional<QByteArray> decrypt(const QString& curve25519, const olm::Message& message);

private:
    /// The one that was last started or heard from comes first.
    std::vector<olm::Session> load(const QString& curve25519, qint64 limit = -1) const;
    void saveAsFirst(const QString& curve25519, const olm::Session& session);

    Database& _database;
    QByteArray _storeKey;
    OwnAccount& _account;
};

}  // namespace ostrel::matrix
