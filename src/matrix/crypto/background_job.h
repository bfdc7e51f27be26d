#pragma once

#include "base/clock.h"
#include "base/task.h"

namespace ostrel::matrix {

/// Lets `task` run on unattended; its failure is only logged, as "`what` failed".
void runUnattended(const char* what, Task<> task);

/// Upkeep that is asked for often, but runs once at a time and is tried again after a failure.
class BackgroundJob : public QObject {
public:
    BackgroundJob(Clock& clock, const char* name, std::function<Task<>()> work)
        : _name(name), _work(std::move(work)), _retry(clock) {}

    /// Runs the work now, after the present run, or when the pause after a failure is over.
    Detached request();

private:
    const char* _name;
    std::function<Task<>()> _work;
    Timer _retry;
    Duration _pause{};
    bool _isRunning = false;
    bool _isWanted = false;
};

}  // namespace ostrel::matrix
