#pragma once

#include "features/chat/text/text_content.h"

namespace ostrel {

/// What is sent for `text`: nothing if it is blank, code as it is, and anything else trimmed.
QString composedBody(const QString& text, TextFormat format);

/// Whether a message has exactly the form that sending `body` as code gives it.
bool wasSentAsCode(const QString& body, const QString& formattedBody);

}  // namespace ostrel
