#pragma once

#include "matrix/crypto/vault/chore_list.h"
#include "matrix/crypto/vault/device_store.h"
#include "matrix/crypto/vault/inbound_keys.h"
#include "matrix/crypto/vault/olm_sessions.h"
#include "matrix/crypto/vault/outbound_keys.h"
#include "matrix/crypto/vault/own_account.h"
#include "matrix/crypto/vault/secret_store.h"

namespace ostrel::matrix {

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
    ChoreList chores;
    /// The stock of one-time keys that the last sync reported, until the publisher takes it. Every sync
    /// reports it anew, so it need not outlive the run.
    std::optional<OwnAccount::Stock> stock;

private:
    Vault(Database& database, const QByteArray& storeKey, const UserId& user, const QString& deviceId);
};

}  // namespace ostrel::matrix
