/*
 * Runs tasks whose exceptions are logged rather than thrown, and repeats a job after growing
 * pauses. Requests made during a run merge into one further run, and those made during a pause
 * wait for its timer.
 */
#include "matrix/crypto/background_job.h"

#include "matrix/log.h"

namespace ostrel::matrix {
namespace {

constexpr Duration kShortestPause = 2s;
constexpr Duration kLongestPause = 5min;

void logFailure(const char* what, const std::exception& error) {
    qCWarning(matrixLog, "%s failed (%s)", what, error.what());
}

Task<> watch(const char* what, Task<> task) {
    try {
        co_await std::move(task);
    } catch (const std::exception& error) {
        logFailure(what, error);
    }
}

}  // namespace

void runUnattended(const char* what, Task<> task) {
    watch(what, std::move(task)).detach();
}

Detached BackgroundJob::request() {
    _isWanted = true;
    if (_isRunning || _retry.isActive()) co_return;
    _isRunning = true;
    const Finally done(this, [this] { _isRunning = false; });
    try {
        while (std::exchange(_isWanted, false)) co_await _work();
        _pause = {};
    } catch (const std::exception& error) {
        logFailure(_name, error);
        // From zero the pauses grow 2 s, 4 s, 8 s up to 256 s, then stay at 5 min until a run
        // succeeds.
        _pause = std::clamp(2 * _pause, kShortestPause, kLongestPause);
        _retry.start(_pause, [this] {
            _retry.stop();
            request();
        });
    }
}

}  // namespace ostrel::matrix
