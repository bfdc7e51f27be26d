/*
 * Encrypts a file with a key of its own and describes it in the JSON that a message carries, and
 * reverses this from that JSON. The key, the counter block and the hash travel in the description,
 * apart from the ciphertext.
 */
#include "matrix/crypto/formats/attachment_cipher.h"

#include "base/digest.h"
#include "matrix/crypto/formats/cipher.h"

namespace ostrel::matrix {

EncryptedAttachment encryptAttachment(const QByteArray& plaintext) {
    const QByteArray key = secureRandomBytes(kAesKeySize);
    // The lower half is the block counter, which starts at zero so that it cannot wrap.
    const QByteArray iv = secureRandomBytes(kAesIvSize / 2).leftJustified(kAesIvSize, '\0');
    const QByteArray ciphertext = aesCtr(key, iv, plaintext);
    const auto webKey = Json::object({
        {"kty", "oct"},
        {"key_ops", Json::array({"encrypt", "decrypt"})},
        {"alg", "A256CTR"},
        {"k",
         QString::fromLatin1(key.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))},
        {"ext", true},
    });
    // The hash covers the ciphertext, so the receiver can check it before decrypting anything.
    const auto hashes = Json::object({{"sha256", encodeBase64(sha256(ciphertext))}});
    return {ciphertext,
            Json::object({{"v", "v2"}, {"key", webKey}, {"iv", encodeBase64(iv)}, {"hashes", hashes}})};
}

QByteArray decryptAttachment(const QByteArray& ciphertext, JsonView file) {
    const QByteArray key = decodeBase64(file["key"]["k"].toString());
    const QByteArray iv = decodeBase64(file["iv"].toString());
    // decodeBase64 yields an empty array for malformed text, so the size checks catch that too.
    if (file["key"]["alg"].utf8() != "A256CTR" || key.size() != kAesKeySize || iv.size() != kAesIvSize) {
        throw Error("The file's key is not usable");
    }
    // Counter mode would turn altered ciphertext into altered plaintext without any error, so this
    // comparison has to come first.
    if (sha256(ciphertext) != decodeBase64(file["hashes"]["sha256"].toString())) {
        throw Error("The file is not the one that was sent");
    }
    return aesCtr(key, iv, ciphertext);
}

}  // namespace ostrel::matrix
