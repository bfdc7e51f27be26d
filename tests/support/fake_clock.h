#pragma once

#include <map>

#include "base/clock.h"

namespace ostrel::test {

/// A clock that moves only when the test says so.
class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime({2026, 3, 10}, {12, 0})) : _start(std::move(start)) {}

    QDateTime now() const override { return _start.addMSecs(_elapsed.count()); }
    Duration elapsed() const override { return _elapsed; }
    Alarm callAfter(Duration delay, std::function<void()> function) override;

    /// Moves time on, making each call that falls due and letting the event loop settle after it.
    void advance(Duration step);

    /// Whether a call waits to be made `delay` from now: what a test awaits before it moves time past a pause
    /// that begins only once an answer has arrived.
    bool hasAlarmIn(Duration delay) const;

    /// Makes the wall clock jump; timers do not notice.
    void setNow(const QDateTime& now) { _start = now.addMSecs(-_elapsed.count()); }

private:
    QDateTime _start;
    Duration _elapsed{};
    std::multimap<Duration, std::weak_ptr<std::function<void()>>> _alarms;
};

}  // namespace ostrel::test
