#pragma once

#include "base/task.h"
#include "matrix/forward.h"

namespace ostrel::call {

/// Whether the own user may publish call membership in the room.
bool canJoinCalls(const matrix::Room& room);

/// Lets everyone in the room join calls. Returns once the room shows it, or after 10 s; fails with the
/// server's refusal.
Task<> enableCallsForEveryone(matrix::Room& room);

}  // namespace ostrel::call
