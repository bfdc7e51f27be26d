/*
 * Encrypts and decrypts the secrets kept in the account's secret storage, and recognises the right
 * key for them. A secret is encrypted with AES in counter mode and authenticated with
 * HMAC-SHA-256, under two subkeys derived from the storage key and the secret's name. The same
 * steps run over a fixed value under an empty name give the iv and MAC of a key's description,
 * against which a key is later tested.
 */
#include "matrix/crypto/formats/storage_key.h"

#include "base/digest.h"
#include "matrix/crypto/formats/cipher.h"
#include "matrix/crypto/formats/names.h"
#include "matrix/crypto/formats/recovery_key.h"

namespace ostrel::matrix {
namespace {

// The server chooses these numbers; more than this would keep a processor busy for minutes.
constexpr qint64 kMaxIterations = 10'000'000;
// 512 bits are 64 bytes, one SHA-512 output, so PBKDF2 runs its iterations once; a longer key
// would multiply them.
constexpr qint64 kMaxBits = 512;

struct Subkeys {
    QByteArray aes;
    QByteArray mac;
};

Subkeys subkeys(const QByteArray& key, const QString& name) {
    // The name goes into the derivation, so a secret moved under another name fails its MAC check.
    const QByteArray both = hkdfSha256(key, {}, name.toUtf8(), 2 * kAesKeySize);
    return {both.first(kAesKeySize), both.last(kAesKeySize)};
}

Json encryptWith(const Subkeys& keys, const QByteArray& iv, const QByteArray& plaintext) {
    // Padded, since not every client reads these without.
    const auto text = [](const QByteArray& bytes) { return QString::fromLatin1(bytes.toBase64()); };
    const QByteArray ciphertext = aesCtr(keys.aes, iv, plaintext);
    return Json::object({{"iv", text(iv)},
                         {"ciphertext", text(ciphertext)},
                         {"mac", text(hmacSha256(keys.mac, ciphertext))}});
}

QByteArray checkValue() {
    return {kAesKeySize, '\0'};
}

}  // namespace

StorageKey StorageKey::generate() {
    return {randomId(), secureRandomBytes(kAesKeySize)};
}

bool StorageKey::isSupported(JsonView description) {
    return description["algorithm"].toString() == algorithm::kSecretStorage;
}

QList<StorageKey> StorageKey::candidates(const QString& id, JsonView description, const QString& text) {
    QList<StorageKey> keys;
    if (const auto bytes = decodeRecoveryKey(text)) {
        keys.append({id, *bytes});
        // Without a confirmed match, whether refuted or undecidable, the recovery key stays in the
        // list and the text is tried as a passphrase too.
        if (keys.first().matches(description).value_or(false)) return keys;
    }
    const JsonView passphrase = description["passphrase"];
    const qint64 iterations = passphrase["iterations"].toInt();
    const qint64 bits = passphrase["bits"].toInt(8 * kAesKeySize);
    if (passphrase["algorithm"].utf8() == "m.pbkdf2" && iterations > 0 && iterations <= kMaxIterations &&
        bits >= 8 && bits <= kMaxBits) {
        keys.append({id, pbkdf2(Hash::sha512, text.toUtf8(), passphrase["salt"].toString().toUtf8(),
                                int(iterations), bits / 8)});
    }
    return keys;
}

Json StorageKey::describe() const {
    // The ciphertext can go because matches computes it again from the fixed value and the iv.
    return encrypt({}, checkValue())
        .remove("ciphertext")
        .set("algorithm", QString(algorithm::kSecretStorage));
}

std::optional<bool> StorageKey::matches(JsonView description) const {
    const QByteArray iv = decodeBase64(description["iv"].toString());
    const QByteArray mac = decodeBase64(description["mac"].toString());
    if (iv.size() != kAesIvSize || mac.isEmpty()) return std::nullopt;
    return constantTimeEquals(
        decodeBase64(encryptWith(subkeys(bytes, {}), iv, checkValue())["mac"].toString()), mac);
}

Json StorageKey::encrypt(const QString& name, const QByteArray& secret) const {
    // With a 16-byte iv, byte 8 leads the lower half; turning FF there into 7F leaves at least
    // 2^63 blocks before the wrap.
    QByteArray iv = secureRandomBytes(kAesIvSize);
    // Implementations disagree on what follows when the lower half of the counter wraps.
    iv[kAesIvSize / 2] &= 0x7F;
    return encryptWith(subkeys(bytes, name), iv, secret);
}

std::optional<QByteArray> StorageKey::decrypt(const QString& name, JsonView encrypted) const {
    const Subkeys keys = subkeys(bytes, name);
    const QByteArray iv = decodeBase64(encrypted["iv"].toString());
    const QByteArray ciphertext = decodeBase64(encrypted["ciphertext"].toString());
    const QByteArray mac = decodeBase64(encrypted["mac"].toString());
    // Counter mode reports no error for a wrong key, it just yields noise, so the MAC over the
    // ciphertext is tested before anything is decrypted.
    if (iv.size() != kAesIvSize || !constantTimeEquals(hmacSha256(keys.mac, ciphertext), mac))
        return std::nullopt;
    return aesCtr(keys.aes, iv, ciphertext);
}

}  // namespace ostrel::matrix
