#pragma once

#include <optional>

#include <QDateTime>

namespace ostrel {

/// The local wall-clock time of one instant after another. Asking the system for local time costs far more
/// than counting or writing a message does, and takes a lock that threads side by side would share, so the
/// offset from UTC is asked once per quarter of an hour, on which every change of it falls.
class LocalTimes {
public:
    /// The local offset from UTC at `milliseconds` since the epoch, in milliseconds.
    qint64 offsetMsAt(qint64 milliseconds);

    /// The wall-clock time at `milliseconds` since the epoch, in UTC and to be read as a local one.
    QDateTime at(qint64 milliseconds);

private:
    static constexpr qint64 kQuarterMs = 15 * 60 * 1000;
    std::optional<qint64> _quarter;
    qint64 _offsetMs = 0;
};

}  // namespace ostrel
