#include "base/task_state.h"

#include <algorithm>
#include <utility>

#include "base/event_loop.h"

namespace ostrel::detail {

TaskStateBase::~TaskStateBase() {
    if (error && !_observed) reportUncaught(error);
}

void TaskStateBase::rethrowFailure() {
    _observed = true;
    if (error) std::rethrow_exception(error);
}

void TaskStateBase::wakeWaiters() {
    _finished = true;
    // A failure that comes after its waiter's owner has gone is no longer of interest, and was not
    // overlooked.
    if (!_waiters.empty()) _observed = true;
    for (const auto& waiter : std::exchange(_waiters, {})) waiter();
}

void TaskStateBase::wakeLater(std::shared_ptr<TaskStateBase> state) {
    if (!std::exchange(state->hasOutcome, true)) state->error = std::make_exception_ptr(Cancelled{});
    post([state = std::move(state)] { state->wakeWaiters(); });
}

bool Owners::areAlive() const {
    return std::ranges::none_of(_objects, [](const auto& object) { return object.isNull(); });
}

void FinalAwaiter::await_suspend(std::coroutine_handle<> coroutine) noexcept {
    const auto finished = std::move(state);  // this awaiter lives in the frame
    coroutine.destroy();
    finished->wakeWaiters();
}

}  // namespace ostrel::detail
