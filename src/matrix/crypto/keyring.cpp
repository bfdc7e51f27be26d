/*
 * Gives the main thread and the store's worker one shared vault. The store calls the Keeper
 * through the Decryptor interface for syncs and decryption, and transact uses the same Keeper for
 * jobs from the main thread. After a job, copies of the directory and the secrets travel back and
 * replace the mirror, which nothing else here updates.
 */
#include "matrix/crypto/keyring.h"

#include "base/event_loop.h"
#include "matrix/client.h"
#include "matrix/crypto/vault/sync_intake.h"
#include "matrix/crypto/vault/vault.h"
#include "matrix/store/store.h"

namespace ostrel::matrix {

/// Owns the vault on the worker, and loads it anew whenever a transaction has failed.
class Keyring::Keeper final : public Decryptor {
public:
    Keeper(const Client& client, Keyring& keyring)
        : _storeKey(client.config().storeKey),
          _user(client.userId()),
          _deviceId(client.deviceId()),
          _keyring(&keyring) {}

    // Opened on first use and kept between transactions. After a failure its memory may hold
    // changes that the database has undone, so rolledBack drops it and the next call loads it
    // again; no reference to it may outlive the transaction.
    Vault& vault(Database& database) {
        if (!_vault) _vault = Vault::open(database, _storeKey, _user, _deviceId);
        return *_vault;
    }

    Received receiveSync(Database& database, JsonView response, bool isFirstSync) override {
        return takeInSync(vault(database), response, isFirstSync);
    }

    DecryptionResult decrypt(Database& database, const Event& event) override {
        Vault& keys = vault(database);
        DecryptionResult result = keys.inbound.decrypt(event, keys.directory());
        const auto* failure = std::get_if<DecryptionFailure>(&result);
        if (failure && failure->canRequestKey) reportMissingKey(event);
        return result;
    }

    void rolledBack() override { _vault.reset(); }

private:
    void reportMissingKey(const Event& event) {
        const RoomKeyId id{event.roomId, event.content["session_id"].toString()};
        // A second event of the same session finds its pair in the set and stops here. The set
        // outlives a reload of the vault.
        if (!_reported.emplace(id.roomId, id.sessionId).second) return;
        // The keyring may be gone by the time this runs, hence the guarded pointer and the test
        // inside the posted call.
        post([keyring = _keyring, id, senderKey = event.content["sender_key"].toString()] {
            if (keyring) emit keyring->keyMissing(id, senderKey);
        });
    }

    QByteArray _storeKey;
    UserId _user;
    QString _deviceId;
    QPointer<Keyring> _keyring;
    std::unique_ptr<Vault> _vault;
    std::set<std::pair<RoomId, QString>> _reported;
};

Keyring::Keyring(Client& client) : _store(client.store()), _keeper(std::make_shared<Keeper>(client, *this)) {}

std::shared_ptr<Decryptor> Keyring::decryptor() const {
    return _keeper;
}

Task<> Keyring::setSecret(QString name, QString value) {
    return run([name, value](Vault& vault) { vault.secrets.set(name, value); });
}

Task<Json> Keyring::sign(Json object) {
    return run([object](Vault& vault) {
        Json signedObject = object;
        vault.account.sign(signedObject);
        return signedObject;
    });
}

Task<> Keyring::transact(std::function<void(Vault&)> job) {
    auto [directory, secrets] =
        co_await _store.transact([keeper = _keeper, job = std::move(job)](Database& database) {
            try {
                Vault& vault = keeper->vault(database);
                job(vault);
                return std::pair(vault.directory(), vault.secrets.all());
            } catch (const std::exception&) {
                keeper->rolledBack();  // The store only tells a decryptor that it has already been given.
                throw;
            }
        });
    // Both are implicitly shared, so finding them unchanged costs next to nothing.
    const bool hasChanged = directory != _directory || secrets != _secrets;
    // Both mirrors are replaced before the signal, so a slot that reads them sees the new state.
    _directory = std::move(directory);
    _secrets = std::move(secrets);
    if (hasChanged) emit changed();
}

}  // namespace ostrel::matrix
