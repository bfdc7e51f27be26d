#pragma once

#include "base/error.h"

namespace ostrel {

/// Installs the guard of failures that escaped an event handler into Qt's event delivery, and returns the
/// previous one. Without one, they go to the top-level guard.
UncaughtHandler setEventFailureHandler(UncaughtHandler handler);

/// Hands a failure that escaped an event handler to its guard. Main thread only.
void reportEventFailure(const std::exception_ptr& error) noexcept;

}  // namespace ostrel
