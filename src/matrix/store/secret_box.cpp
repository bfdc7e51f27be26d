/*
 * Seals and opens short secrets with AES-256-GCM through OpenSSL's EVP interface. `seal` returns
 * one self-contained array with the nonce and tag in front, and `unseal` takes it apart by the
 * same offsets, so both must agree on the layout. Any failing step ends in a `StoreError`, never
 * in a partial result.
 */
#include "matrix/store/secret_box.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

#include "matrix/errors.h"

namespace ostrel::matrix {

namespace {

// A sealed secret is nonce, tag and ciphertext, in this order.
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;
// The overhead of sealing is 28 bytes: a secret of 40 bytes becomes 68, with the ciphertext from
// offset 28.
constexpr int kHeaderSize = kNonceSize + kTagSize;

using Cipher = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

unsigned char* bytesOf(QByteArray& array) {
    return reinterpret_cast<unsigned char*>(array.data());
}

const unsigned char* bytesOf(const QByteArray& array) {
    return reinterpret_cast<const unsigned char*>(array.constData());
}

}  // namespace

QByteArray seal(const QByteArray& secret, const QByteArray& key) {
    QByteArray sealed(kHeaderSize + secret.size(), '\0');
    unsigned char* nonce = bytesOf(sealed);
    unsigned char* ciphertext = nonce + kHeaderSize;
    const Cipher cipher(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int size = 0;
    // The chain stops at the first failure. The key's size is checked before OpenSSL reads it, as
    // `EVP_EncryptInit_ex` gets a bare pointer and no length. The nonce is drawn anew for each
    // call, because GCM loses its protection when a nonce repeats under one key.
    const bool ok =
        cipher && key.size() == kStoreKeySize && RAND_bytes(nonce, kNonceSize) == 1 &&
        EVP_EncryptInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr, bytesOf(key), nonce) == 1 &&
        EVP_EncryptUpdate(cipher.get(), ciphertext, &size, bytesOf(secret), int(secret.size())) == 1 &&
        EVP_EncryptFinal_ex(cipher.get(), ciphertext + size, &size) == 1 &&
        EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, nonce + kNonceSize) == 1;
    if (!ok) throw StoreError(QStringLiteral("The session could not be encrypted for storing."));
    return sealed;
}

QByteArray unseal(const QByteArray& sealed, const QByteArray& key) {
    // On input shorter than the header `mid` yields short or empty arrays; the size check below
    // rejects them before their bytes are used.
    const QByteArray ciphertext = sealed.mid(kHeaderSize);
    QByteArray tag = sealed.mid(kNonceSize, kTagSize);
    QByteArray secret(ciphertext.size(), '\0');
    const Cipher cipher(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int size = 0;
    // `EVP_DecryptUpdate` writes plaintext before anything is verified. Only `EVP_DecryptFinal_ex`
    // compares the tag, so `secret` must not leave before `ok` is known.
    const bool ok =
        cipher && key.size() == kStoreKeySize && sealed.size() >= kHeaderSize &&
        EVP_DecryptInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr, bytesOf(key), bytesOf(sealed)) == 1 &&
        EVP_DecryptUpdate(cipher.get(), bytesOf(secret), &size, bytesOf(ciphertext),
                          int(ciphertext.size())) == 1 &&
        EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, bytesOf(tag)) == 1 &&
        EVP_DecryptFinal_ex(cipher.get(), bytesOf(secret) + size, &size) == 1;
    if (!ok) throw StoreError(QStringLiteral("The stored session cannot be opened with this device's key."));
    return secret;
}

}  // namespace ostrel::matrix
