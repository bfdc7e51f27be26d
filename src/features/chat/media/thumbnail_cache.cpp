/*
 * Keeps encoded pictures in memory within a limit on their number and one on their total size. The
 * hash, the list of keys and the byte count describe the same entries and must change together.
 */
#include "features/chat/media/thumbnail_cache.h"

namespace ostrel {

const Provider<ThumbnailCache> thumbnailCacheProvider([](ProviderScope&) {
    return std::make_unique<ThumbnailCache>();
});

// Reading does not renew an entry: its age counts from the last `put`.
std::optional<QByteArray> ThumbnailCache::get(const QString& key) const {
    const auto entry = _entries.find(key);
    return entry == _entries.end() ? std::nullopt : std::optional(*entry);
}

void ThumbnailCache::put(const QString& key, const QByteArray& bytes) {
    // Taking out the old entry first keeps each key in the list once and its bytes from being
    // counted twice.
    remove(key);
    if (bytes.size() > kMaxBytes) return;
    _entries.insert(key, bytes);
    _oldestFirst.append(key);
    _totalBytes += bytes.size();
    // Ends at the latest with the new entry alone, since that fits by itself.
    while (_entries.size() > kMaxEntries || _totalBytes > kMaxBytes)
        _totalBytes -= _entries.take(_oldestFirst.takeFirst()).size();
}

void ThumbnailCache::remove(const QString& key) {
    if (_oldestFirst.removeOne(key)) _totalBytes -= _entries.take(key).size();
}

}  // namespace ostrel
