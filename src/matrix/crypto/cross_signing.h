#pragma once

#include "base/async.h"
#include "matrix/crypto/user_keys.h"
#include "matrix/crypto/vault/secret_store.h"

namespace ostrel::matrix {

class Client;
class DeviceLists;
class KeyPublisher;
class Keyring;

/// The own user's cross-signing identity: creating it, holding its private keys, and signing with them.
class CrossSigning : public QObject {
public:
    CrossSigning(Client& client, Keyring& keyring, DeviceLists& devices, KeyPublisher& publisher)
        : _client(client), _keyring(keyring), _devices(devices), _publisher(publisher) {}

    /// Whether the account has an identity, as far as its keys have been downloaded.
    bool isPublished() const;
    /// Whether this device holds the private half of the published key that has this `secret_name`.
    bool holds(const QString& name) const { return !seed(name).isEmpty(); }
    /// Whether it holds the self-signing and the user-signing key.
    bool canSign() const;
    bool holdsAllKeys() const;

    /// Three new private keys, by their names.
    static SecretValues generateKeys();
    /// Makes `keys` the account's identity, for which the server may want the user's confirmation, and adopts
    /// them.
    Task<> publish(SecretValues keys);
    /// Keeps those of `keys` that belong to the published identity, then calls `signThisDevice`.
    Task<> adopt(SecretValues keys);

    /// Trusts the identity if its master key is held, and has it sign this device unless it has already.
    Task<> signThisDevice();
    /// Neither does anything without the key that it takes.
    Task<> signOwnDevice(DeviceKeys device);
    Task<> signIdentity(UserId user, Identity identity);

private:
    bool belongsToIdentity(const QString& name, const QByteArray& seed) const;
    QByteArray seed(const QString& name) const;
    Task<> uploadSignature(UserId user, QString keyName, QByteArray signedForm, QByteArray seed);

    Client& _client;
    Keyring& _keyring;
    DeviceLists& _devices;
    KeyPublisher& _publisher;
    AsyncMutex _signingThisDevice;
};

}  // namespace ostrel::matrix
