#pragma once

#include <optional>

#include "base/json.h"

namespace ostrel::matrix {

/// An unlocked key of the account's secret storage.
struct StorageKey {
    QString id;
    QByteArray bytes;

    static StorageKey generate();

    /// Whether `description` is of a kind of key that we can work with.
    static bool isSupported(JsonView description);
    /// The keys that `text` may stand for: as a recovery key, then as a passphrase. Slow, so not for the UI
    /// thread.
    static QList<StorageKey> candidates(const QString& id, JsonView description, const QString& text);

    /// The content of the key's account data, by which it can be recognised.
    Json describe() const;
    /// None for a description that holds nothing to check against.
    std::optional<bool> matches(JsonView description) const;

    Json encrypt(const QString& name, const QByteArray& secret) const;
    /// None if it was encrypted with another key or under another name, or has been changed.
    std::optional<QByteArray> decrypt(const QString& name, JsonView encrypted) const;
};

}  // namespace ostrel::matrix
