/*
 * Shifts instants to local time by an offset cached for the last quarter asked about.
 */
#include "base/local_times.h"

#include <QTimeZone>

namespace ostrel {

qint64 LocalTimes::offsetMsAt(qint64 milliseconds) {
    // Rounds down before the epoch too: -1 gives quarter -1, where plain division gives 0.
    const qint64 quarter = (milliseconds >= 0 ? milliseconds : milliseconds - kQuarterMs + 1) / kQuarterMs;
    if (!_quarter || *_quarter != quarter) {
        _quarter = quarter;
        _offsetMs = QDateTime::fromMSecsSinceEpoch(quarter * kQuarterMs).offsetFromUtc() * 1000LL;
    }
    return _offsetMs;
}

QDateTime LocalTimes::at(qint64 milliseconds) {
    return QDateTime::fromMSecsSinceEpoch(milliseconds + offsetMsAt(milliseconds), QTimeZone::utc());
}

}  // namespace ostrel
