#pragma once

#include <optional>

#include <QByteArray>
#include <QHash>
#include <QStringList>

#include "base/provider.h"

namespace ostrel {

/// The encoded pictures of recently shown messages, by event id or, where an edit may replace the file, by
/// its `attachmentKey`. What was stored first goes first.
class ThumbnailCache {
public:
    static constexpr qsizetype kMaxEntries = 120;
    static constexpr qsizetype kMaxBytes = 32 * 1024 * 1024;

    std::optional<QByteArray> get(const QString& key) const;
    /// Stores `bytes` as the newest entry. More than `kMaxBytes` leave the key without one.
    void put(const QString& key, const QByteArray& bytes);
    void remove(const QString& key);

private:
    QHash<QString, QByteArray> _entries;
    QStringList _oldestFirst;
    qsizetype _totalBytes = 0;
};

extern const Provider<ThumbnailCache> thumbnailCacheProvider;

}  // namespace ostrel
