#pragma once

#include "matrix/event.h"

namespace ostrel::matrix {

/// What the protocol leaves of `event` after `redaction`.
Event redacted(Event event, const Event& redaction);

}  // namespace ostrel::matrix
