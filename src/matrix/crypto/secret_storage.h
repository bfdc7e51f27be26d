#pragma once

#include <QMap>
#include <QObject>

#include "base/task.h"
#include "matrix/crypto/formats/storage_key.h"
#include "matrix/crypto/vault/secret_store.h"

namespace ostrel::matrix {

class Client;

/// The text is neither the recovery key nor the passphrase.
class WrongRecoveryKeyError : public Error {
public:
    WrongRecoveryKeyError() : Error("That recovery key did not work.") {}
};

/// The account's secrets as they lie, encrypted, in its account data.
class SecretStorage : public QObject {
public:
    explicit SecretStorage(Client& client) : _client(client) {}

    /// Catches up with the server, so that what follows does not act on an old picture.
    Task<> refresh();

    QStringList secretNames() const;
    /// The ids of the keys, of a kind that we can work with, under which the secret is stored.
    QStringList keysOf(const QString& name) const;
    /// Empty unless there is a default key of a kind that we can work with.
    QString defaultKeyId() const;

    /// None unless `text` is the recovery key or the passphrase of that key.
    Task<std::optional<StorageKey>> unlock(QString keyId, QString text);
    /// All secrets that `key` opens.
    SecretValues read(const StorageKey& key) const;

    Task<> addKey(StorageKey key);
    Task<> makeDefault(StorageKey key);
    /// Replaces the secret, under all keys.
    Task<> store(StorageKey key, QString name, QString secret);
    /// Makes a stored secret readable with `key` as well.
    Task<> storeCopy(StorageKey key, QString name, QString secret);

private:
    JsonView description(const QString& keyId) const;

    Client& _client;
};

}  // namespace ostrel::matrix
