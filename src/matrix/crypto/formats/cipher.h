#pragma once

#include <QByteArray>
#include <QString>

namespace ostrel::matrix {

constexpr qsizetype kAesKeySize = 32;
constexpr qsizetype kAesIvSize = 16;

/// AES-256 in counter mode, which is its own inverse. It authenticates nothing.
QByteArray aesCtr(const QByteArray& key, const QByteArray& iv, const QByteArray& data);

/// Base64 without padding, the protocol's form of binary values.
QString encodeBase64(const QByteArray& bytes);
/// Takes either alphabet, with or without padding. Empty if `text` is not Base64.
QByteArray decodeBase64(const QString& text);

/// For requests and transactions, whose ids nobody else may guess.
QString randomId();

}  // namespace ostrel::matrix
