#pragma once

#include "base/json.h"

namespace ostrel {

/// Any number whose integer part fits in 64 bits, cut to that part: `2048.7` gives 2048, `1e300` or a text
/// nothing. What a stranger declares as a size or a count is read with it, since converting a larger double
/// to an integer is undefined.
std::optional<qint64> wholeNumberOf(JsonView value);

}  // namespace ostrel
