/*
 * Small helpers for the formats: AES in counter mode through OpenSSL, unpadded Base64 and random
 * ids.
 */
#include "matrix/crypto/formats/cipher.h"

#include <openssl/evp.h>

#include "base/digest.h"
#include "base/error.h"

namespace ostrel::matrix {
namespace {

const unsigned char* bytesOf(const QByteArray& data) {
    return reinterpret_cast<const unsigned char*>(data.data());
}

}  // namespace

QByteArray aesCtr(const QByteArray& key, const QByteArray& iv, const QByteArray& data) {
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                  EVP_CIPHER_CTX_free);
    // Counter mode adds no padding, so the result is exactly as long as the input and no
    // finalising call is needed.
    QByteArray result(data.size(), Qt::Uninitialized);
    int written = 0;
    const bool succeeded =
        context && key.size() == kAesKeySize && iv.size() == kAesIvSize && std::in_range<int>(data.size()) &&
        EVP_EncryptInit_ex(context.get(), EVP_aes_256_ctr(), nullptr, bytesOf(key), bytesOf(iv)) == 1 &&
        EVP_EncryptUpdate(context.get(), reinterpret_cast<unsigned char*>(result.data()), &written,
                          bytesOf(data), int(data.size())) == 1;
    if (!succeeded) throw Error("AES failed");
    return result;
}

QString encodeBase64(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toBase64(QByteArray::OmitTrailingEquals));
}

QByteArray decodeBase64(const QString& text) {
    // Maps the URL-safe alphabet onto the standard one: "-_8" becomes "+/8" and decodes to the
    // bytes FB FF.
    const QByteArray standard = text.toLatin1().replace('-', '+').replace('_', '/');
    const auto result = QByteArray::fromBase64Encoding(standard, QByteArray::AbortOnBase64DecodingErrors);
    return result ? *result : QByteArray();
}

QString randomId() {
    // 16 random bytes give 32 hexadecimal digits.
    return QString::fromLatin1(secureRandomBytes(16).toHex());
}

}  // namespace ostrel::matrix
