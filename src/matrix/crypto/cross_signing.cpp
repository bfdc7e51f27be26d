/*
 * Manages the own user's cross-signing keys and the signatures made with them. `seed` hands out a
 * private key only if its public half is in the downloaded identity, so `holds`, `canSign` and the
 * signing methods change their answer with the directory. That is why `publish` goes on to
 * `adopt`, which reloads the own keys before it keeps any and ends in `signThisDevice`. Signatures
 * go through `uploadSignature`, which reloads the signed user afterwards.
 */
#include "matrix/crypto/cross_signing.h"

#include "base/digest.h"
#include "matrix/api/api.h"
#include "matrix/client.h"
#include "matrix/crypto/device_lists.h"
#include "matrix/crypto/formats/cipher.h"
#include "matrix/crypto/formats/names.h"
#include "matrix/crypto/key_publisher.h"
#include "matrix/crypto/keyring.h"
#include "matrix/crypto/vault/vault.h"
#include "matrix/session/interactive_auth.h"

namespace ostrel::matrix {
namespace {

Json publicKeyObject(const UserId& user, const char* usage, const QString& secret) {
    const auto key = SigningKey::crossSigning(user, olm::ed25519FromSeed(decodeBase64(secret)));
    return Json::object(
        {{"user_id", user}, {"usage", Json::array({usage})}, {"keys", Json().set(key.id(), key.publicKey)}});
}

}  // namespace

bool CrossSigning::isPublished() const {
    return _keyring.directory().ownKeys().identity.exists();
}

bool CrossSigning::canSign() const {
    return holds(secret_name::kSelfSigningKey) && holds(secret_name::kUserSigningKey);
}

bool CrossSigning::holdsAllKeys() const {
    return holds(secret_name::kMasterKey) && canSign();
}

SecretValues CrossSigning::generateKeys() {
    SecretValues keys;
    for (const QString name : secret_name::kCrossSigning)
        keys.insert(name, encodeBase64(secureRandomBytes(olm::kPrivateKeySize)));
    return keys;
}

Task<> CrossSigning::publish(SecretValues keys) {
    const UserId user = _keyring.own().user;
    const auto subkey = [&](const char* usage, const QString& name) {
        Json object = publicKeyObject(user, usage, keys.value(name));
        // The master key signs both subkeys, which ties them to it; its own object goes through
        // `_keyring.sign` instead.
        signWithSeed(object, user, decodeBase64(keys.value(secret_name::kMasterKey)));
        return object;
    };
    Json body = Json::object({
        {"self_signing_key", subkey("self_signing", secret_name::kSelfSigningKey)},
        {"user_signing_key", subkey("user_signing", secret_name::kUserSigningKey)},
    });
    Json master =
        co_await _keyring.sign(publicKeyObject(user, "master", keys.value(secret_name::kMasterKey)));
    body.set("master_key", std::move(master));

    // Each attempt builds its own body, with `auth` once there is some. The `QPointer` covers a
    // sign-out while the user is still being asked.
    co_await _client.interactiveAuth().run([api = QPointer(&_client.api()), body](std::optional<Json> auth) {
        if (!api) throw Error("The account has been signed out");
        return api->post(Path("v3/keys/device_signing/upload"), auth ? Json(body).set("auth", *auth) : body);
    });
    co_await adopt(keys);
    // `adopt` quietly skips keys that the downloaded identity does not have, so an upload without
    // effect shows here.
    if (!holdsAllKeys()) throw BadResponseError("The homeserver did not publish the new identity");
}

Task<> CrossSigning::adopt(SecretValues keys) {
    co_await _devices.reload(_keyring.own().user);
    for (const QString name : secret_name::kCrossSigning) {
        // Secrets of a replaced identity are passed over and cannot overwrite matching ones.
        if (belongsToIdentity(name, decodeBase64(keys.value(name))))
            co_await _keyring.setSecret(name, keys.value(name));
    }
    co_await signThisDevice();
}

Task<> CrossSigning::signThisDevice() {
    // Calls can overlap, as the upkeep and `adopt` both come here. The later one then finds the
    // device signed and leaves without a second upload.
    const auto turn = co_await _signingThisDevice.lock();
    if (!_keyring.directory().ownKeys().isIdentityVerified() && holds(secret_name::kMasterKey)) {
        co_await _keyring.run(
            [masterKey = olm::ed25519FromSeed(seed(secret_name::kMasterKey))](Vault& vault) {
                vault.devices.markIdentityVerified(vault.account.keys().user, masterKey);
            });
    }
    if (_keyring.directory().isThisDeviceCrossSigned() || !holds(secret_name::kSelfSigningKey)) co_return;
    // The server has to know this device's keys before it can take a signature on them.
    co_await _publisher.publish();
    co_await signOwnDevice(_keyring.own());
    if (!_keyring.directory().isThisDeviceCrossSigned())
        throw BadResponseError("The homeserver does not show this device's signature");
}

Task<> CrossSigning::signOwnDevice(DeviceKeys device) {
    return uploadSignature(device.user, device.id, device.signedForm, seed(secret_name::kSelfSigningKey));
}

Task<> CrossSigning::signIdentity(UserId user, Identity identity) {
    return uploadSignature(user, identity.masterKey, identity.signedForm, seed(secret_name::kUserSigningKey));
}

bool CrossSigning::belongsToIdentity(const QString& name, const QByteArray& seed) const {
    // Stops an empty or damaged value before it reaches `ed25519FromSeed`.
    if (seed.size() != olm::kPrivateKeySize) return false;
    const Identity& identity = _keyring.directory().ownKeys().identity;
    const QString publicKey = olm::ed25519FromSeed(seed);
    if (name == secret_name::kMasterKey) return publicKey == identity.masterKey;
    if (name == secret_name::kSelfSigningKey) return publicKey == identity.selfSigningKey;
    return name == secret_name::kUserSigningKey && publicKey == identity.userSigningKey;
}

QByteArray CrossSigning::seed(const QString& name) const {
    const QByteArray held = decodeBase64(_keyring.secret(name));
    return belongsToIdentity(name, held) ? held : QByteArray();
}

Task<> CrossSigning::uploadSignature(UserId user, QString keyName, QByteArray signedForm, QByteArray seed) {
    // A missing key is no error, so a finished task does not prove that anything was signed;
    // `signThisDevice` looks at the directory for that.
    if (seed.isEmpty()) co_return;
    Json object = Json::parse(signedForm);
    // The signer is the own user even when the object is another user's identity.
    signWithSeed(object, _keyring.own().user, seed);
    const Json answer = co_await _client.api().post(Path("v3/keys/signatures/upload"),
                                                    Json().setAt({user.toString(), keyName}, object));
    // The request can succeed while single signatures are refused, which the answer lists under
    // `failures`.
    if (answer["failures"].size() > 0) throw Error("The homeserver did not accept the signature");
    co_await _devices.reload(user);
}

}  // namespace ostrel::matrix
