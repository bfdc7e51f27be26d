#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include <QByteArray>

#include "base/json.h"
#include "base/json_in_parts.h"

namespace ostrel::matrix {

/// Parses a server's answer, in which anybody's events are embedded. One value that a strict parser refuses
/// must not cost the whole answer, so what is nested too deeply and numbers out of all range become null, and
/// broken Unicode becomes U+FFFD. Fails with `BadResponseError` when the text is still no JSON object.
Json parseResponse(const QByteArray& text);

/// The same for a large answer whose object at `path` holds most of its text, such as a first sync: read a
/// batch of that object's members at a time, so that the caller can store and let go of each before the
/// next (`JsonBatches`). Null where that does not pay off, or where the rest of the text is not plainly an
/// object: `parseResponse` then reads it whole.
std::unique_ptr<JsonBatches> parseResponseInBatches(const QByteArray& text,
                                                    std::span<const std::string_view> path);
/// The value of a member of such a batch, which `depth` containers hold, as `parseResponse` would read it in
/// the whole text. Fails with `BadResponseError` when it cannot be read, as the whole text would.
Json takeValue(JsonBatches::Member& member, int depth);

/// Moves a member out of `object` instead of copying it; null when there is none.
Json take(Json& object, const JsonKey& key);

/// The elements of `array`, moved out; none when it is no array.
std::vector<Json> takeElements(Json array);

/// Calls `visit` with each element of `array` in turn, which stays in `array` with what `visit` leaves of it.
void forEachElement(Json& array, const std::function<void(Json&)>& visit);

/// The members of `object`, moved out; none when it is no object.
std::vector<std::pair<QString, Json>> takeMembers(Json object);

}  // namespace ostrel::matrix
