#pragma once

#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include <QByteArray>

#include "base/json.h"

namespace ostrel::matrix {

/// Parses a server's answer, in which anybody's events are embedded. One value that a strict parser refuses
/// must not cost the whole answer, so what is nested too deeply and numbers out of all range become null, and
/// broken Unicode becomes U+FFFD. Fails with `BadResponseError` when the text is still no JSON object. The
/// members of the object at `inPartsAt`, where a large answer holds most of its text, are parsed on several
/// threads.
Json parseResponse(const QByteArray& text, std::span<const std::string_view> inPartsAt = {});

/// Moves a member out of `object` instead of copying it; null when there is none.
Json take(Json& object, const JsonKey& key);

/// The elements of `array`, moved out; none when it is no array.
std::vector<Json> takeElements(Json array);

/// Calls `visit` with each element of `array` in turn, which stays in `array` with what `visit` leaves of it.
void forEachElement(Json& array, const std::function<void(Json&)>& visit);

/// The members of `object`, moved out; none when it is no object.
std::vector<std::pair<QString, Json>> takeMembers(Json object);

}  // namespace ostrel::matrix
