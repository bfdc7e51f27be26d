#pragma once

#include <optional>

#include "matrix/crypto/formats/olm.h"
#include "matrix/crypto/user_keys.h"

namespace ostrel::matrix {

class Database;

/// This device's Olm account: its identity, and the one-time keys with which others reach it.
class OwnAccount {
public:
    /// What the server is known to hold.
    struct Stock {
        int oneTimeKeys = 0;
        bool isFallbackKeyUsed = false;
    };

    /// Loads the account, or creates it.
    OwnAccount(Database& database, QByteArray storeKey, const UserId& user, const QString& deviceId);

    const DeviceKeys& keys() const { return _keys; }
    void sign(Json& object) const;

    bool isPublished() const { return _state.isPublished; }
    bool needsUpload(const Stock& stock, qint64 nowMs) const;
    /// The bodies of the key uploads that fill the stock and, the first time, announce the device.
    struct Upload {
        /// The one-time and fallback keys, with which others open a session with this device.
        Json sessionKeys;
        /// The signed keys of the device itself; null once it is published.
        Json deviceKeys;
    };
    /// Until `markUploaded` it holds the same keys each time.
    Upload prepareUpload(const Stock& stock, qint64 nowMs);
    void markUploaded();

    olm::Session startSession(const DeviceKeys& device, const QString& oneTimeKey) const;
    /// The session that `message` opens, and its text. Only a genuine message uses up its one-time key.
    std::pair<olm::Session, QByteArray> acceptSession(const QString& curve25519, const olm::Message& message);

private:
    struct State {
        olm::Account account;
        bool isPublished = false;
        qint64 fallbackKeyCreatedAtMs = 0;
    };

    static State load(Database& database, const QByteArray& storeKey, const QString& deviceId);
    int missingOneTimeKeys(const Stock& stock) const;
    bool needsFallbackKey(const Stock& stock, qint64 nowMs) const;
    Json signedKeys(const olm::Account::Keys& keys, const Json& commonFields) const;
    void save();

    Database& _database;
    QByteArray _storeKey;
    State _state;
    DeviceKeys _keys;
};

}  // namespace ostrel::matrix
