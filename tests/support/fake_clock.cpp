/*
 * Keeps alarms sorted by the elapsed time at which they fall due and runs them as a test moves
 * time on. The map holds weak pointers, so an alarm lives only as long as its caller keeps the
 * returned handle.
 */
#include "support/fake_clock.h"

#include <algorithm>

#include "support/await.h"

namespace ostrel::test {

Clock::Alarm FakeClock::callAfter(Duration delay, std::function<void()> function) {
    auto alarm = std::make_shared<std::function<void()>>(std::move(function));
    _alarms.emplace(_elapsed + std::max(delay, 0ms), alarm);
    return alarm;
}

bool FakeClock::hasAlarmIn(Duration delay) const {
    const auto [first, last] = _alarms.equal_range(_elapsed + delay);
    return std::any_of(first, last, [](const auto& alarm) { return !alarm.second.expired(); });
}

void FakeClock::advance(Duration step) {
    const Duration end = _elapsed + step;
    settle();
    while (!_alarms.empty() && _alarms.begin()->first <= end) {
        // Taken out before it runs, as the function may set further alarms; those due by `end`
        // still run in this call.
        const auto due = _alarms.extract(_alarms.begin());
        _elapsed = due.key();
        if (const auto function = due.mapped().lock()) {
            runGuarded(*function);
            settle();
        }
    }
    _elapsed = end;
}

}  // namespace ostrel::test
