#pragma once

#include "matrix/timeline/outbox.h"

namespace ostrel {

/// Waits for a message to be sent, and yields what to tell the user if it was not.
Task<std::optional<QString>> failureOf(Task<matrix::SendResult> sending);

}  // namespace ostrel
