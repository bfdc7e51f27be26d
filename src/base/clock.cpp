/*
 * Turns delays into calls on Qt's event loop and builds restartable timers on them. Each way of
 * starting a Timer ends in callAfter and keeps the handle, whose release calls the pending call
 * off. The repeating and midnight forms arm the next call before they run the caller's function,
 * so that function can still stop or restart the timer.
 */
#include "base/clock.h"

#include <algorithm>
#include <limits>

#include <QTimer>

namespace ostrel {
namespace {

// QTimer counts milliseconds in an int, so about 24.8 days is the longest wait that callAfter
// passes on.
constexpr Duration kLongestQtTimer(std::numeric_limits<int>::max());

}  // namespace

const Provider<Clock> clockProvider([](ProviderScope&) { return std::make_unique<SystemClock>(); });

Task<> Clock::sleep(Duration delay) {
    const Completer<> completer;
    // The empty slot comes first so that the callback can capture the iterator with which it
    // erases its own entry. List iterators stay valid while other sleepers come and go.
    const auto sleeper = _sleepers.emplace(_sleepers.end());
    *sleeper = callAfter(delay, [this, completer, sleeper] {
        completer.complete();
        _sleepers.erase(sleeper);
    });
    return completer.task();
}

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTime();
}

Duration SystemClock::elapsed() const {
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch());
}

Clock::Alarm SystemClock::callAfter(Duration delay, std::function<void()> function) {
    auto timer = std::make_shared<QTimer>();
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    timer->callOnTimeout([function = std::move(function)] { runGuarded(function); });
    timer->start(std::clamp(delay, 0ms, kLongestQtTimer));
    return timer;
}

void Timer::start(Duration delay, std::function<void()> function) {
    _alarm = _clock.callAfter(delay, [this, function = std::move(function)] {
        // Let go before the call: isActive is then false inside function, and an alarm that
        // function starts is not cleared afterwards.
        stop();
        function();
    });
}

void Timer::startRepeating(Duration interval, std::function<void()> function) {
    start(interval, [this, interval, function = std::move(function)] {
        startRepeating(interval, function);
        function();
    });
}

void Timer::startEachMidnight(std::function<void()> function) {
    const QDateTime now = _clock.now();
    const QDateTime midnight = now.date().addDays(1).startOfDay();
    start(Duration(now.msecsTo(midnight)), [this, midnight, function = std::move(function)] {
        // Fired at 23:59:59.990, this is true: the timer is armed again for the remaining 10 ms
        // and function is not called yet.
        const bool isEarly = _clock.now() < midnight;  // as a system timer may be
        startEachMidnight(function);
        if (!isEarly) function();
    });
}

}  // namespace ostrel
