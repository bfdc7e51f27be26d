#pragma once

#include <QString>

#include "base/http.h"

namespace ostrel {

/// The body of an answer as text, in the charset that its content type names (UTF-8 when it names none or
/// one that is unknown). Throws `JsonError` for bytes that are not valid in that charset, since the bridges'
/// answers are all JSON.
QString answerText(const HttpResponse& response);

}  // namespace ostrel
