/*
 * Wraps OpenSSL's hashing, key derivation and random calls behind byte arrays. The functions that
 * produce bytes allocate the result at its full length, let OpenSSL write into it through out, and
 * pass the outcome to require, so that a failure throws instead of handing back a buffer of zeros.
 * constantTimeEquals stands apart: it only compares and answers with its result.
 */
#include "base/digest.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

namespace ostrel {
namespace {

// Must equal the digest's length: neither EVP_Digest nor HMAC is told how large the buffer is, so
// a smaller value would let them write past its end.
constexpr qsizetype kSha256Size = 32;

// A thread that Qt reports as finished may still be releasing its share of OpenSSL's state, so the library
// must not tear that state down at exit.
[[maybe_unused]] const int kInitialized = OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);

void require(bool succeeded, const char* what) {
    if (!succeeded) throw std::runtime_error(std::string(what) + " failed");
}

/// Never null: OpenSSL reads a null pointer as "not given" rather than as "empty".
const unsigned char* in(QByteArrayView data) {
    return reinterpret_cast<const unsigned char*>(data.isNull() ? "" : data.data());
}

// The non-const data() detaches a shared array first, so writing through this pointer cannot
// change another copy. The array must already have its final size.
unsigned char* out(QByteArray& data) {
    return reinterpret_cast<unsigned char*>(data.data());
}

}  // namespace

QByteArray sha256(QByteArrayView data) {
    QByteArray digest(kSha256Size, '\0');
    require(EVP_Digest(in(data), std::size_t(data.size()), out(digest), nullptr, EVP_sha256(), nullptr) == 1,
            "SHA-256");
    return digest;
}

QByteArray hmacSha256(QByteArrayView key, QByteArrayView data) {
    QByteArray mac(kSha256Size, '\0');
    require(HMAC(EVP_sha256(), in(key), int(key.size()), in(data), std::size_t(data.size()), out(mac),
                 nullptr) != nullptr,
            "HMAC");
    return mac;
}

QByteArray pbkdf2(Hash hash, QByteArrayView password, QByteArrayView salt, int iterations, qsizetype size) {
    QByteArray key(size, '\0');
    const EVP_MD* digest = hash == Hash::sha256 ? EVP_sha256() : EVP_sha512();
    // The password may go in without the help of in, since this call takes a null password as an
    // empty one.
    require(PKCS5_PBKDF2_HMAC(password.data(), int(password.size()), in(salt), int(salt.size()), iterations,
                              digest, int(size), out(key)) == 1,
            "PBKDF2");
    return key;
}

QByteArray hkdfSha256(QByteArrayView key, QByteArrayView salt, QByteArrayView info, qsizetype size) {
    // Owned from the start, so that the context is freed on the throwing path too. Creation may
    // give null, which the chain below tests before anything uses it.
    const std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
        EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr), EVP_PKEY_CTX_free);
    QByteArray derived(size, '\0');
    // Goes in as the room available and comes back as the number of bytes written. HKDF with
    // SHA-256 yields at most 255 × 32 = 8160 bytes, so a larger size ends in the exception.
    auto length = std::size_t(size);
    // The order matters: initialise, set the parameters, then derive. The first step that fails
    // skips the rest.
    require(context && EVP_PKEY_derive_init(context.get()) == 1 &&
                EVP_PKEY_CTX_set_hkdf_md(context.get(), EVP_sha256()) == 1 &&
                EVP_PKEY_CTX_set1_hkdf_key(context.get(), in(key), int(key.size())) == 1 &&
                EVP_PKEY_CTX_set1_hkdf_salt(context.get(), in(salt), int(salt.size())) == 1 &&
                EVP_PKEY_CTX_add1_hkdf_info(context.get(), in(info), int(info.size())) == 1 &&
                EVP_PKEY_derive(context.get(), out(derived), &length) == 1,
            "HKDF");
    return derived;
}

QByteArray secureRandomBytes(qsizetype count) {
    QByteArray bytes(count, '\0');
    require(RAND_bytes(out(bytes), int(count)) == 1, "The secure random source");
    return bytes;
}

bool constantTimeEquals(QByteArrayView a, QByteArrayView b) {
    // Only the contents are compared in constant time; a difference in length shows at once.
    // Checking it first also keeps CRYPTO_memcmp from reading past the shorter view.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), std::size_t(a.size())) == 0;
}

}  // namespace ostrel
