#pragma once

#include <QByteArray>

#include "base/json.h"

namespace ostrel::matrix {

/// Parses a server's answer, in which anybody's events are embedded. One value that a strict parser refuses
/// must not cost the whole answer, so what is nested too deeply and numbers out of all range become null, and
/// broken Unicode becomes U+FFFD. Fails with `BadResponseError` when the text is still no JSON object.
Json parseResponse(const QByteArray& text);

}  // namespace ostrel::matrix
