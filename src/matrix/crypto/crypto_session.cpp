/*
 * Holds the parts of running encryption together and drives them from each sync. `follow` starts
 * the upkeep and hands the update to key requests and verifications, while `doUpkeep` asks three
 * background jobs to settle chores, refresh device lists and sign this device. Chores stay in the
 * vault until `doChores` settles them, so they outlast a failed run. Opened secrets come in
 * through `adoptSecrets`, which gives them to cross-signing and the backup.
 */
#include "matrix/crypto/crypto_session.h"

#include "matrix/client.h"
#include "matrix/crypto/formats/names.h"
#include "matrix/crypto/vault/vault.h"
#include "matrix/errors.h"
#include "matrix/log.h"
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
      _choreUpkeep(client.clock(), "Settling chores", [this] { return doChores(); }),
      _deviceUpkeep(client.clock(), "Updating device lists", [this] { return devices.refreshTracked(); }),
      _identityUpkeep(client.clock(), "Signing this device",
                      [this] { return crossSigning.signThisDevice(); }) {}

void CryptoSession::follow(const SyncUpdate& update) {
    if (update.accountData.contains(secret_name::kBackupKey)) backup.invalidate();
    runUnattended("Key upkeep", doUpkeep());
    for (const ToDeviceEvent& event : update.toDevice) requests.receive(event);
    verifications.receive(update);
}

Task<> CryptoSession::adoptSecrets(SecretValues secrets) {
    co_await crossSigning.adopt(secrets);
    if (secrets.contains(secret_name::kBackupKey))
        co_await backup.adoptKey(secrets.value(secret_name::kBackupKey));
    backup.maintain();
}

Task<> CryptoSession::doUpkeep() {
    // The exchange empties the stock within the vault job, so that no later upkeep hands the same
    // content to `restock`.
    publisher.restock(co_await keyring.run([](Vault& vault) { return std::exchange(vault.stock, {}); }));
    _choreUpkeep.request();
    _deviceUpkeep.request();
    _identityUpkeep.request();
    backup.maintain();
}

Task<> CryptoSession::doChores() {
    const QList<Chore> chores = co_await keyring.run([](Vault& vault) { return vault.chores.pending(); });
    std::exception_ptr postponed;
    for (const Chore& chore : chores) {
        try {
            co_await carryOut(chore);
        } catch (const std::exception& error) {
            // A transient failure skips `settle` and leaves the chore pending. If the second of
            // three chores fails this way, the first and third are still settled and only the
            // second is left for the next run.
            if (isTransient(std::current_exception())) {
                postponed = std::current_exception();
                continue;
            }
            // Other failures go on to `settle`, so a chore that cannot succeed is not repeated for
            // ever.
            qCWarning(matrixLog, "gave up a chore (%s)", error.what());
        }
        co_await keyring.run([number = chore.number](Vault& vault) { vault.chores.settle(number); });
    }
    // Thrown only after each chore has had its turn; the failure makes `_choreUpkeep` try again
    // after its pause.
    if (postponed) std::rethrow_exception(postponed);
}

Task<> CryptoSession::carryOut(Chore chore) {
    if (chore.kind == Chore::Kind::repairSession) return repairSession(chore.user, chore.subject);
    return requests.withdrawAnswered(std::move(chore));
}

Task<> CryptoSession::repairSession(UserId user, QString curve25519) {
    co_await devices.refresh({user});
    // If the refreshed list has no such device, there is nothing to repair and the chore counts as
    // done.
    if (const auto device = keyring.directory().deviceWithKey(user, curve25519))
        co_await messenger.repairSession(*device);
}

CryptoSession& requireSession(CryptoSession* session) {
    if (!session) throw Error("End-to-end encryption is not running in this session.");
    return *session;
}

}  // namespace ostrel::matrix
