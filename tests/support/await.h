#pragma once

#include <functional>

#include "base/clock.h"
#include "base/task.h"

namespace ostrel::test {

/// Generous, because a test only ever waits this long when it is about to fail.
inline constexpr Duration kPatience = 60s;

/// Runs the event loop until `condition` holds; false if it does not within `limit`.
[[nodiscard]] bool eventually(const std::function<bool()>& condition, Duration limit = kPatience);

/// The same for a condition that takes a request to find out, and so is looked at only now and then.
[[nodiscard]] bool checkUntil(const std::function<bool()>& condition);

/// Runs all that is queued on the event loop, and all that this queues in turn.
void settle();

/// Runs the event loop until the task is finished, and returns its value or throws its failure.
template <typename T>
T await(Task<T> task, Duration limit = kPatience) {
    if (!eventually([&] { return task.isFinished(); }, limit))
        throw std::runtime_error("The task did not finish");
    return std::move(task).result();
}

}  // namespace ostrel::test
