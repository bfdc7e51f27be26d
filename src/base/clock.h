#pragma once

#include <chrono>
#include <functional>
#include <list>
#include <memory>

#include <QDateTime>
#include <QObject>

#include "base/provider.h"
#include "base/task.h"

namespace ostrel {

using namespace std::chrono_literals;
using Duration = std::chrono::milliseconds;

/// The source of "now" and of all timers, so that a test can move time instead of waiting.
class Clock : public QObject {
public:
    /// A call that has yet to happen. Destroying the handle calls it off, and is safe inside the call.
    using Alarm = std::shared_ptr<void>;

    /// The wall clock, in local time. It may jump.
    virtual QDateTime now() const = 0;

    /// Time since an arbitrary start. It never jumps.
    virtual Duration elapsed() const = 0;

    [[nodiscard]] virtual Alarm callAfter(Duration delay, std::function<void()> function) = 0;

    Task<> sleep(Duration delay);

private:
    std::list<Alarm> _sleepers;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override;
    Duration elapsed() const override;
    Alarm callAfter(Duration delay, std::function<void()> function) override;
};

extern const Provider<Clock> clockProvider;

/// One pending call on a `Clock`, called off by `stop`, by the next start and by destruction.
class Timer {
public:
    explicit Timer(Clock& clock) : _clock(clock) {}
    Q_DISABLE_COPY_MOVE(Timer)

    void start(Duration delay, std::function<void()> function);
    void startRepeating(Duration interval, std::function<void()> function);
    /// Calls `function` at each local midnight, when "today" becomes "yesterday", and never before it.
    void startEachMidnight(std::function<void()> function);
    void stop() { _alarm.reset(); }
    bool isActive() const { return _alarm != nullptr; }

private:
    Clock& _clock;
    Clock::Alarm _alarm;
};

}  // namespace ostrel
