#include "matrix/crypto/crypto_session.h"

#include "matrix/client.h"
#include "matrix/crypto/formats/names.h"
#include "matrix/crypto/vault/vault.h"
#include "matrix/sync/sync_update.h"

namespace ostrel::matrix {

CryptoSession::CryptoSession(Client& client)
    : client(client),
      keyring(client),
      devices(client.api(), keyring, client.clock()),
      publisher(client.api(), keyring, client.clock()),
      messenger(client.api(), keyring, client.clock()),
      rooms(keyring, devices, messenger, client.clock()),
      backup(client, keyring),
      crossSigning(client, keyring, devices, publisher),
      storage(client),
      requests({keyring, devices, messenger, backup, crossSigning}, client.clock()),
      verifications(*this, client.clock()),
      _deviceUpkeep(client.clock(), "Updating device lists", [this] { return devices.refreshTracked(); }),
      _identityUpkeep(client.clock(), "Signing this device",
                      [this] { return crossSigning.signThisDevice(); }) {}

void CryptoSession::follow(const SyncUpdate& update) {
    if (update.accountData.contains(secret_name::kBackupKey)) backup.invalidate();
    runUnattended("Key upkeep", doChores());
    for (const ToDeviceEvent& event : update.toDevice) requests.receive(event);
    verifications.receive(update);
}

Task<> CryptoSession::adoptSecrets(SecretValues secrets) {
    co_await crossSigning.adopt(secrets);
    if (secrets.contains(secret_name::kBackupKey))
        co_await backup.adoptKey(secrets.value(secret_name::kBackupKey));
    backup.maintain();
}

Task<> CryptoSession::doChores() {
    const Chores chores = co_await keyring.run([](Vault& vault) { return std::exchange(vault.chores, {}); });
    publisher.restock(chores.stock);
    _deviceUpkeep.request();
    _identityUpkeep.request();
    backup.maintain();
    runUnattended("Withdrawing key requests", requests.withdrawAnswered(chores));
    co_await repairSessions(chores.brokenSessions);
}

Task<> CryptoSession::repairSessions(QList<std::pair<UserId, QString>> senders) {
    for (const auto& [user, curve25519] : senders) {
        co_await devices.refresh({user});
        if (const auto device = keyring.directory().deviceWithKey(user, curve25519))
            co_await messenger.repairSession(*device);
    }
}

CryptoSession& requireSession(CryptoSession* session) {
    if (!session) throw Error("End-to-end encryption is not running in this session.");
    return *session;
}

}  // namespace ostrel::matrix
