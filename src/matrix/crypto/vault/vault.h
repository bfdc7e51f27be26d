#pragma once

#include "matrix/crypto/vault/device_store.h"
#include "matrix/crypto/vault/inbound_keys.h"
#include "matrix/crypto/vault/olm_sessions.h"
#include "matrix/crypto/vault/outbound_keys.h"
#include "matrix/crypto/vault/own_account.h"
#include "matrix/crypto/vault/secret_store.h"

namespace ostrel::matrix {

/// What syncs have brought up that only the network can settle.
struct Chores {
    std::optional<OwnAccount::Stock> stock;
    /// The senders, with their Curve25519 keys, of Olm messages that no session could read.
    QList<std::pair<UserId, QString>> brokenSessions;
    /// Requests for keys and secrets that have been answered.
    QStringList answeredKeyRequests;
    QStringList answeredSecretRequests;
};

/// All keys and ratchets of the device. It lives on the store's worker, is only used inside a transaction,
/// and never waits for anything. Private keys rest in the database under the store's key.
struct Vault {
    /// Brings the tables up to date and loads what is kept in memory.
    static std::unique_ptr<Vault> open(Database& database, const QByteArray& storeKey, const UserId& user,
                                       const QString& deviceId);

    const KeyDirectory& directory() const { return devices.directory(); }

    OwnAccount account;
    SecretStore secrets;
    DeviceStore devices;
    OlmSessions olm;
    InboundKeys inbound;
    OutboundKeys outbound;
    Chores chores;

private:
    Vault(Database& database, const QByteArray& storeKey, const UserId& user, const QString& deviceId);
};

}  // namespace ostrel::matrix
