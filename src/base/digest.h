#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace ostrel {

// Hashes, key derivation and randomness. Results are raw bytes; a failure of the library is a
// std::runtime_error.

enum class Hash { sha256, sha512 };

[[nodiscard]] QByteArray sha256(QByteArrayView data);
[[nodiscard]] QByteArray hmacSha256(QByteArrayView key, QByteArrayView data);

/// Slow on purpose: run it on a worker.
[[nodiscard]] QByteArray pbkdf2(Hash hash, QByteArrayView password, QByteArrayView salt, int iterations,
                                qsizetype size);

/// An empty salt stands for zeros.
[[nodiscard]] QByteArray hkdfSha256(QByteArrayView key, QByteArrayView salt, QByteArrayView info,
                                    qsizetype size);

[[nodiscard]] QByteArray secureRandomBytes(qsizetype count);

/// Compares secrets in a time that does not depend on where they differ.
[[nodiscard]] bool constantTimeEquals(QByteArrayView a, QByteArrayView b);

}  // namespace ostrel
