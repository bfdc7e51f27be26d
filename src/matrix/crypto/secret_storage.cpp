/*
 * Keeps secrets encrypted in the account data, where the encrypted object of a secret's entry maps
 * key ids to ciphertexts. Reads use the client's own copy of that data, which refresh updates
 * through a sync. unlock turns a text into a key, and read, store and storeCopy then work with
 * such a key.
 */
#include "matrix/crypto/secret_storage.h"

#include "base/worker.h"
#include "matrix/account/account_data.h"
#include "matrix/client.h"
#include "matrix/sync/sync_loop.h"

namespace ostrel::matrix {
namespace {

constexpr QLatin1StringView kDefaultKeyType{"m.secret_storage.default_key"};

QString keyType(const QString& keyId) {
    return "m.secret_storage.key." + keyId;
}

}  // namespace

Task<> SecretStorage::refresh() {
    return _client.sync().syncOnce();
}

QStringList SecretStorage::secretNames() const {
    QStringList names;
    for (const auto& [type, content] : _client.accountData().all().asKeyValueRange()) {
        if (content["encrypted"].isObject() && content["encrypted"].size() > 0) names.append(type);
    }
    return names;
}

QStringList SecretStorage::keysOf(const QString& name) const {
    QStringList ids;
    for (const auto& [id, encrypted] : _client.accountData().content(name)["encrypted"].members()) {
        if (StorageKey::isSupported(description(id)) && encrypted["ciphertext"].isString()) ids.append(id);
    }
    return ids;
}

QString SecretStorage::defaultKeyId() const {
    const QString id = _client.accountData().content(kDefaultKeyType)["key"].toString();
    return StorageKey::isSupported(description(id)) ? id : QString();
}

Task<std::optional<StorageKey>> SecretStorage::unlock(QString keyId, QString text) {
    const Json described = description(keyId);
    const auto candidates = co_await runInBackground(
        [keyId, described, text] { return StorageKey::candidates(keyId, described, text); });
    for (const StorageKey& key : candidates) {
        // If the description cannot tell whether the key is right, the key must open at least one
        // stored secret. With no secrets stored, such a key is turned down.
        if (key.matches(described).value_or(!read(key).isEmpty())) co_return key;
    }
    co_return std::nullopt;
}

SecretValues SecretStorage::read(const StorageKey& key) const {
    SecretValues secrets;
    for (const QString& name : secretNames()) {
        const auto secret = key.decrypt(name, _client.accountData().content(name)["encrypted"][key.id]);
        if (secret) secrets.insert(name, QString::fromUtf8(*secret));
    }
    return secrets;
}

// defaultKeyId checks this description and gives an empty id if it is not supported, so it belongs
// on the account before makeDefault.
Task<> SecretStorage::addKey(StorageKey key) {
    return _client.accountData().set(keyType(key.id), key.describe());
}

Task<> SecretStorage::makeDefault(StorageKey key) {
    return _client.accountData().set(kDefaultKeyType, Json::object({{"key", key.id}}));
}

// Starts from empty content, so copies under other keys are dropped: with a copy under A, storing
// under B leaves B alone.
Task<> SecretStorage::store(StorageKey key, QString name, QString secret) {
    return _client.accountData().set(name,
                                     Json().setAt({"encrypted", key.id}, key.encrypt(name, secret.toUtf8())));
}

// Adds to the content known locally: with a copy under A, storing under B leaves both. That
// content has to be current, because the whole entry is written back.
Task<> SecretStorage::storeCopy(StorageKey key, QString name, QString secret) {
    Json content = _client.accountData().content(name);
    return _client.accountData().set(
        name, content.setAt({"encrypted", key.id}, key.encrypt(name, secret.toUtf8())));
}

JsonView SecretStorage::description(const QString& keyId) const {
    return _client.accountData().content(keyType(keyId));
}

}  // namespace ostrel::matrix
