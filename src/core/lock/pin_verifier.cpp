/*
 * Turns a PIN into a salted verifier, checks PINs against it and keeps it in the secure store
 * under a single key. The salt is drawn anew for each verifier, so equal PINs do not give equal
 * verifiers.
 */
#include "core/lock/pin_verifier.h"

#include "base/digest.h"
#include "platform/secure_store.h"

namespace ostrel {
namespace {

const QString kVerifierKey = "ostrel.lock.pin";
constexpr qsizetype kSaltBytes = 16;

QByteArray hashOf(const QByteArray& salt, const QString& pin) {
    return sha256(salt + pin.toUtf8()).toBase64();
}

}  // namespace

const Provider<AppLockPinStore> appLockPinStoreProvider([](ProviderScope& scope) {
    return std::make_unique<AppLockPinStore>(scope.get(secureStoreProvider));
});

QString buildPinVerifier(const QString& pin) {
    const QByteArray salt = secureRandomBytes(kSaltBytes);
    return QString::fromLatin1(salt.toBase64() + ':' + hashOf(salt, pin));
}

bool verifyPin(const QString& verifier, const QString& pin) {
    const QByteArrayList halves = verifier.toUtf8().split(':');
    // Base64 has no ":", so a well-formed verifier splits into exactly two.
    if (halves.size() != 2) return false;
    const auto salt = QByteArray::fromBase64Encoding(halves[0], QByteArray::AbortOnBase64DecodingErrors);
    // The hashes are compared in their Base64 form, as stored.
    return salt && constantTimeEquals(hashOf(*salt, pin), halves[1]);
}

Task<std::optional<QString>> AppLockPinStore::read() {
    return _secrets.read(kVerifierKey);
}

Task<> AppLockPinStore::write(QString verifier) {
    return _secrets.write(kVerifierKey, std::move(verifier));
}

Task<> AppLockPinStore::remove() {
    return _secrets.remove(kVerifierKey);
}

}  // namespace ostrel
