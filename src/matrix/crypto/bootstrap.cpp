/*
 * Leads the key set-up through a chain of questions. Each public task passes its question and a
 * step, or a fixed next state, to `answer`, which shows `working` while the step runs and then
 * moves to the state it yields. The steps share `_key`, so `openDefaultKey` or `makeKey` has to
 * run before the cross-signing and backup steps read it. What `openOldKeys` finds waits in
 * `_oldSecrets` until `makeKey` copies it under the new key.
 */
#include "matrix/crypto/bootstrap.h"

#include "matrix/crypto/crypto_session.h"
#include "matrix/crypto/formats/cipher.h"
#include "matrix/crypto/formats/names.h"
#include "matrix/crypto/formats/recovery_key.h"

namespace ostrel::matrix {
namespace {

using enum KeySetupState;

Task<KeySetupState> already(KeySetupState state) {
    co_return state;
}

KeySetupState storageQuestion(const SecretStorage& storage) {
    if (!storage.defaultKeyId().isEmpty()) return useExistingKey;
    const auto isLost = [&](const QString& name) { return storage.keysOf(name).isEmpty(); };
    // One secret without a key is enough: with two under old keys and a third under none, the
    // answer is `badStorage`.
    return std::ranges::any_of(storage.secretNames(), isLost) ? badStorage : unlockOldKeys;
}

Task<> requireReadableIdentity(CryptoSession& session) {
    // The check below goes by downloaded keys, so without this reload an identity made elsewhere
    // in the meantime would count as absent and be replaced.
    co_await session.devices.reload(session.keyring.own().user);
    if (session.crossSigning.isPublished() && !session.crossSigning.holdsAllKeys())
        throw UnreadableIdentityError();
}

}  // namespace

Bootstrap::Bootstrap(CryptoSession& session)
    : _session(&session),
      _state(session.storage.secretNames().isEmpty() ? newStorageKey : existingStorageFound) {}

QString Bootstrap::recoveryKey() const {
    return _key ? encodeRecoveryKey(_key->bytes) : QString();
}

Task<> Bootstrap::keepStorage() {
    return answer(existingStorageFound,
                  [](CryptoSession& session) { return already(storageQuestion(session.storage)); });
}

Task<> Bootstrap::useExistingKey() {
    return answer(KeySetupState::useExistingKey, openExistingKey);
}

Task<> Bootstrap::giveUp() {
    return answer(badStorage, failed);
}

Task<> Bootstrap::unlock(QString text) {
    // This answers two questions; in any other state the second call throws, since its question is
    // not the current one.
    if (_state == unlockOldKeys)
        return answer(_state, [this, text](CryptoSession& session) { return openOldKeys(session, text); });
    return answer(openExistingKey,
                  [this, text](CryptoSession& session) { return openDefaultKey(session, text); });
}

Task<> Bootstrap::createKey() {
    return answer(newStorageKey, std::bind_front(&Bootstrap::makeKey, this));
}

Task<> Bootstrap::keepCrossSigning() {
    return answer(existingCrossSigning,
                  [this](CryptoSession& session) { return already(backupQuestion(session)); });
}

Task<> Bootstrap::createCrossSigning() {
    return answer(setUpCrossSigning, std::bind_front(&Bootstrap::makeCrossSigning, this));
}

Task<> Bootstrap::keepBackup() {
    return answer(existingOnlineBackup, std::bind_front(&Bootstrap::checkBackup, this));
}

Task<> Bootstrap::createBackup() {
    return answer(setUpOnlineBackup, std::bind_front(&Bootstrap::makeBackup, this));
}

Task<> Bootstrap::answer(KeySetupState question, KeySetupState next) {
    return answer(question, [next](CryptoSession&) { return already(next); });
}

Task<> Bootstrap::answer(KeySetupState question, Step step) {
    if (_state != question) throw Error("The key set-up is not at this step");
    // Declared before `advance` and so destroyed after it: the object still exists when the last
    // state is set, even if its owners let go during the step.
    const auto keepAlive = shared_from_this();
    // An exception that no handler below names, such as that of an ended session, leaves this
    // value standing and so leads to `failed`.
    KeySetupState next = failed;
    const Finally advance(this, [this, &next] { setState(next); });
    setState(working);
    try {
        next = co_await step(requireSession(_session));
    } catch (const WrongRecoveryKeyError&) {
        // A mistyped passphrase thus goes from `openExistingKey` to `working` and back, and the
        // caller still gets the error.
        next = question;
        throw;
    } catch (const UnreadableIdentityError&) {
        next = question;
        throw;
    }
}

void Bootstrap::setState(KeySetupState state) {
    _state = state;
    emit stateChanged();
}

Task<KeySetupState> Bootstrap::openDefaultKey(CryptoSession& session, QString text) {
    const auto key = co_await session.storage.unlock(session.storage.defaultKeyId(), text);
    if (!key) throw WrongRecoveryKeyError();
    _key = key;
    // Has to come before the question, which compares the stored keys with those in the keyring.
    co_await session.adoptSecrets(session.storage.read(*key));
    co_return crossSigningQuestion(session);
}

Task<KeySetupState> Bootstrap::openOldKeys(CryptoSession& session, QString text) {
    QSet<QString> keyIds;
    for (const QString& name : session.storage.secretNames()) {
        for (const QString& id : session.storage.keysOf(name)) keyIds.insert(id);
    }
    for (const QString& id : keyIds) {
        // The text need not open every key; it counts as wrong only if no secret was found under
        // any.
        if (const auto key = co_await session.storage.unlock(id, text))
            _oldSecrets.insert(session.storage.read(*key));
    }
    if (_oldSecrets.isEmpty()) throw WrongRecoveryKeyError();
    co_await session.adoptSecrets(_oldSecrets);
    co_return newStorageKey;
}

Task<KeySetupState> Bootstrap::makeKey(CryptoSession& session) {
    co_await requireReadableIdentity(session);
    const auto key = StorageKey::generate();
    co_await session.storage.addKey(key);
    // Copied before the key becomes the default, so that a run broken off in between leaves no
    // default key that lacks these secrets.
    for (const QString& name : _oldSecrets.keys())
        co_await session.storage.storeCopy(key, name, _oldSecrets.value(name));
    // Before the request: it may take effect even though its answer is lost.
    _key = key;
    _hasNewKey = true;
    co_await session.storage.makeDefault(key);
    co_return crossSigningQuestion(session);
}

Task<KeySetupState> Bootstrap::makeCrossSigning(CryptoSession& session) {
    co_await requireReadableIdentity(session);
    const bool isPublished = session.crossSigning.isPublished();
    SecretValues keys = CrossSigning::generateKeys();
    // Stored first, so that there is never a published identity whose keys are nowhere.
    for (const QString name : secret_name::kCrossSigning) {
        // A published identity is kept: its held keys, which `requireReadableIdentity` has made
        // sure of, replace the generated ones.
        if (isPublished) keys.insert(name, session.keyring.secret(name));
        co_await session.storage.store(*_key, name, keys.value(name));
    }
    co_await (isPublished ? session.crossSigning.adopt(keys) : session.crossSigning.publish(keys));
    co_return backupQuestion(session);
}

Task<KeySetupState> Bootstrap::checkBackup(CryptoSession& session) {
    const bool isUsable = co_await session.backup.fetchInfo() && session.backup.isKeyCached();
    // The stored key also has to be the one in the keyring. If the storage has a stale copy of a
    // usable backup's key, `makeBackup` stores the right one and creates no new backup.
    const bool isStored = session.storage.read(*_key).value(secret_name::kBackupKey) ==
                          session.keyring.secret(secret_name::kBackupKey);
    co_return isUsable&& isStored ? finished : setUpOnlineBackup;
}

Task<KeySetupState> Bootstrap::makeBackup(CryptoSession& session) {
    const bool isUsable = co_await session.backup.fetchInfo() && session.backup.isKeyCached();
    const QString secret =
        isUsable ? session.keyring.secret(secret_name::kBackupKey) : KeyBackup::generateKey();
    // Stored first, so that there is never a backup that the recovery key does not open.
    co_await session.storage.store(*_key, secret_name::kBackupKey, secret);
    if (!isUsable) co_await session.backup.create(secret);
    co_await session.backup.upload();
    co_return finished;
}

KeySetupState Bootstrap::crossSigningQuestion(const CryptoSession& session) const {
    const SecretValues stored = session.storage.read(*_key);
    const auto isStored = [&](const QString& name) {
        // `holds` rules out missing keys, which would otherwise compare equal as two empty values.
        // Decoding compares the key bytes and not their base64 spelling.
        return session.crossSigning.holds(name) &&
               decodeBase64(stored.value(name)) == decodeBase64(session.keyring.secret(name));
    };
    return std::ranges::all_of(secret_name::kCrossSigning, isStored) ? existingCrossSigning
                                                                     : setUpCrossSigning;
}

KeySetupState Bootstrap::backupQuestion(const CryptoSession& session) const {
    // Presence is enough here, as `checkBackup` compares the key itself.
    return session.storage.read(*_key).contains(secret_name::kBackupKey) ? existingOnlineBackup
                                                                         : setUpOnlineBackup;
}

}  // namespace ostrel::matrix
