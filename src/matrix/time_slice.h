#pragma once

#include <QDeadlineTimer>

#include "base/async.h"

namespace ostrel::matrix {

/// Cuts long work on the main thread into pieces shorter than a frame:
/// `if (slice.isSpent()) co_await slice.next();`
///
/// It measures real time, not the `Clock`'s, since it is the real event loop that must keep turning.
class TimeSlice {
public:
    bool isSpent() const { return _end.hasExpired(); }

    Task<> next() {
        co_await nextTurn();
        _end.setRemainingTime(kLength);
    }

private:
    static constexpr Duration kLength = 8ms;

    QDeadlineTimer _end{kLength};
};

}  // namespace ostrel::matrix
