/*
 * Keeps a download in one growing array under a mutex; `append` and `finish` wake the reader that
 * waits in `read`.
 */
#include "core/media/stream_buffer.h"

#include <algorithm>

namespace ostrel {

void StreamBuffer::announceSize(qint64 size) {
    const std::lock_guard lock(_mutex);
    _size = size;
}

void StreamBuffer::append(const QByteArray& bytes) {
    const std::lock_guard lock(_mutex);
    _bytes += bytes;
    _changed.notify_all();
}

void StreamBuffer::finish() {
    const std::lock_guard lock(_mutex);
    _isFinished = true;
    // The count of bytes received replaces the announced size.
    _size = _bytes.size();
    _changed.notify_all();
}

std::optional<qint64> StreamBuffer::size() const {
    const std::lock_guard lock(_mutex);
    return _size;
}

qint64 StreamBuffer::read(qint64 position, char* destination, qint64 maxSize) const {
    std::unique_lock lock(_mutex);
    _changed.wait(lock, [&] { return _isFinished || position < _bytes.size(); });
    if (position < 0 || position >= _bytes.size()) return 0;
    // With 10 bytes there, reading 4 from position 8 returns 2 at once instead of waiting for
    // more.
    const qint64 count = std::min(maxSize, _bytes.size() - position);
    std::copy_n(_bytes.constData() + position, count, destination);
    return count;
}

}  // namespace ostrel
