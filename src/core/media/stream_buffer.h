#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>

#include <QByteArray>

namespace ostrel {

/// A download that is read while it arrives: one thread appends, another reads and waits for what is missing.
class StreamBuffer {
public:
    void announceSize(qint64 size);
    void append(const QByteArray& bytes);
    /// No more bytes will come. Whoever waits gets what there is.
    void finish();

    std::optional<qint64> size() const;
    /// Copies bytes from `position` on, waiting for the first of them. Returns their number, 0 at the end.
    qint64 read(qint64 position, char* destination, qint64 maxSize) const;

private:
    mutable std::mutex _mutex;
    mutable std::condition_variable _changed;
    QByteArray _bytes;
    std::optional<qint64> _size;
    bool _isFinished = false;
};

}  // namespace ostrel
