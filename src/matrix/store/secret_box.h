#pragma once

#include <QByteArray>

// Authenticated encryption (AES-256-GCM) of the secrets that the store holds, under a key of 32 bytes.
namespace ostrel::matrix {

inline constexpr qsizetype kStoreKeySize = 32;

QByteArray seal(const QByteArray& secret, const QByteArray& key);

/// Fails with `StoreError` when the key is not the one that sealed it.
QByteArray unseal(const QByteArray& sealed, const QByteArray& key);

}  // namespace ostrel::matrix
