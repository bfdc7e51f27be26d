/*
 * Turns a secret-storage key into text for people and back. Encoding puts a fixed prefix before
 * the key and a parity byte after it, then reads the whole as one big number and writes it in base
 * 58. Decoding reverses this and returns nothing unless alphabet, length, prefix and parity fit.
 */
#include "matrix/crypto/formats/recovery_key.h"

#include <functional>
#include <numeric>
#include <string_view>

#include "matrix/crypto/formats/cipher.h"

namespace ostrel::matrix {
namespace {

constexpr std::string_view kAlphabet = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";
constexpr char kPrefix[] = "\x8B\x01";
constexpr qsizetype kPrefixSize = 2;
// With a 32-byte key the number has 35 bytes; starting with 8B 01, it fills exactly 48 base-58
// digits.
constexpr qsizetype kDigitCount = 48;
constexpr qsizetype kGroupSize = 4;

/// Rewrites a number, most significant digit first, in another base. The prefix rules out leading zeros.
QByteArray rebase(const QByteArray& digits, unsigned from, unsigned to) {
    // For each input digit the result so far is multiplied by `from` and the digit added. Bytes 8B
    // 01 to base 58: 139 gives 2, 23; then 139 * 256 + 1 = 35585 gives 10, 33, 31.
    QByteArray result;
    for (const char digit : digits) {
        unsigned carry = static_cast<unsigned char>(digit);
        for (auto place = result.rbegin(); place != result.rend(); ++place) {
            carry += static_cast<unsigned char>(*place) * from;
            *place = char(carry % to);
            carry /= to;
        }
        for (; carry > 0; carry /= to) result.prepend(char(carry % to));
    }
    return result;
}

char parity(const QByteArray& bytes) {
    return std::accumulate(bytes.begin(), bytes.end(), '\0', std::bit_xor<char>());
}

}  // namespace

QString encodeRecoveryKey(const QByteArray& key) {
    QByteArray bytes = kPrefix + key;
    bytes += parity(bytes);
    const QByteArray digits = rebase(bytes, 256, kAlphabet.size());
    QString text;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && i % kGroupSize == 0) text += u' ';
        text += QLatin1Char(kAlphabet[std::size_t(digits[i])]);
    }
    return text;
}

std::optional<QByteArray> decodeRecoveryKey(const QString& text) {
    QByteArray digits;
    for (const QChar character : text) {
        if (character.isSpace()) continue;
        // A character outside Latin-1 becomes a zero byte, which the alphabet lacks, so it is
        // refused like other stray characters.
        const std::size_t digit = kAlphabet.find(character.toLatin1());
        if (digit == std::string_view::npos) return std::nullopt;
        digits += char(digit);
    }
    if (digits.size() != kDigitCount) return std::nullopt;
    const QByteArray bytes = rebase(digits, kAlphabet.size(), 256);
    if (bytes.size() != kPrefixSize + kAesKeySize + 1 || !bytes.startsWith(kPrefix) || parity(bytes) != 0)
        return std::nullopt;
    return bytes.mid(kPrefixSize, kAesKeySize);
}

}  // namespace ostrel::matrix
