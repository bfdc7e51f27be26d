#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

namespace ostrel::matrix {

/// A secret-storage key as people write it down: Base58 with a prefix and a parity byte, in groups of four.
[[nodiscard]] QString encodeRecoveryKey(const QByteArray& key);

/// Nothing unless `text` is a well-formed recovery key. White space does not count.
[[nodiscard]] std::optional<QByteArray> decodeRecoveryKey(const QString& text);

}  // namespace ostrel::matrix
