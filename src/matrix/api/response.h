#pragma once

#include <vector>

#include <QByteArray>

#include "base/json.h"

namespace ostrel::matrix {

/// Parses a server's answer, in which anybody's events are embedded. One value that a strict parser refuses
/// must not cost the whole answer, so what is nested too deeply and numbers out of all range become null, and
/// broken Unicode becomes U+FFFD. Fails with `BadResponseError` when the text is still no JSON object.
Json parseResponse(const QByteArray& text);

/// Moves a member out of `object` instead of copying it; null when there is none.
Json take(Json& object, const JsonKey& key);

/// The elements of `array`, moved out; none when it is no array.
std::vector<Json> takeElements(Json array);

/// The members of `object`, moved out; none when it is no object.
std::vector<std::pair<QString, Json>> takeMembers(Json object);

}  // namespace ostrel::matrix
