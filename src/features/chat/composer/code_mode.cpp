/*
 * Decides what text goes out as code or prose, and recognises code again when a message is opened
 * for editing.
 */
#include "features/chat/composer/code_mode.h"

#include <QRegularExpression>

#include "features/chat/bubbles/html/html_parser.h"

namespace ostrel {

QString composedBody(const QString& text, TextFormat format) {
    const QString trimmed = text.trimmed();
    return format == TextFormat::code && !trimmed.isEmpty() ? text : trimmed;
}

bool wasSentAsCode(const QString& body, const QString& formattedBody) {
    // Both alternatives capture into group 1. No tag may stand inside the code, and nothing around
    // it.
    static const QRegularExpression code(R"(\A(?|<pre><code>([^<]*)</code></pre>|<code>([^<]*)</code>)\z)");
    const QRegularExpressionMatch match = code.match(formattedBody);
    return !body.isEmpty() && match.hasMatch() && decodeHtmlEntities(match.capturedView(1)) == body;
}

}  // namespace ostrel
