#include "base/json_number.h"

namespace ostrel {

std::optional<qint64> wholeNumberOf(JsonView value) {
    // 2^63 is exact as a double, so the comparison is too.
    constexpr double kLimit = 0x1p63;
    if (const auto whole = value.asInt()) return whole;
    const auto real = value.asDouble();
    if (!real || !(*real >= -kLimit && *real < kLimit)) return std::nullopt;
    return static_cast<qint64>(*real);
}

}  // namespace ostrel
