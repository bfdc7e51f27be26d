#pragma once

#include <optional>

#include "base/clock.h"
#include "base/task.h"

namespace ostrel::matrix {

/// A wait between two attempts, which can be cut short.
class Pause {
public:
    explicit Pause(Clock& clock) : _timer(clock) {}

    Task<> wait(Duration duration) {
        end();
        _timer.start(duration, [this] { end(); });
        return _waiter.emplace().task();
    }

    void end() {
        _timer.stop();
        if (_waiter) _waiter->complete();
    }

private:
    Timer _timer;
    std::optional<Completer<>> _waiter;
};

}  // namespace ostrel::matrix
