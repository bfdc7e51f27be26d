#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "base/json.h"

namespace ostrel {

/// Below this size a text is parsed on one thread: starting others would cost more than they save.
inline constexpr qsizetype kLeastBytesOfAPart = 512 * 1024;

/// What `Json::tryParse(utf8)` makes of the text, sooner when it is large: the members of the object at
/// `path` are parsed on a few threads at once, at most one fewer than the machine has cores, and the rest on
/// the caller's. `finish` gets each part of the result on the thread that parsed it, and together they are
/// the whole. A text whose object at `path` is not plainly found (a key on the way is written with escapes,
/// or twice), or that does not parse in parts, is parsed whole, so the result is always the same; `finish`
/// may then have had parts that are dropped.
std::optional<Json> tryParseInParts(QByteArrayView utf8, std::span<const std::string_view> path,
                                    const std::function<void(Json&)>& finish = {},
                                    qsizetype leastBytesOfAPart = kLeastBytesOfAPart);

}  // namespace ostrel
