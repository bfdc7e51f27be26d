#pragma once

#include <QList>
#include <QString>

#include "base/json.h"

namespace ostrel::test {

/// Bodies and formatted bodies that are hard to lay out, each 64 Ki units long (no less than a server lets
/// through): long words, combining marks, bidirectional text, emoji, markup nested deep, and mentions.
inline QList<Json> hostileTexts() {
    const auto filled = [](const QString& unit) { return unit.repeated(64 * 1024 / unit.size()); };
    const auto text = [](const QString& body) {
        return Json::object({{"msgtype", "m.text"}, {"body", body}});
    };
    const auto html = [&](const QString& html) {
        return text("fallback").set("format", "org.matrix.custom.html").set("formatted_body", html);
    };
    return {
        text(filled("W")),
        text("a" + filled("\u0301")),
        text(filled("\n.")),
        text(filled("a\u202Eb\u05D0")),
        text(filled("www.a.b ")),
        text(filled("😀")),
        text(filled("👩🏽‍💻")),
        text(filled("1️⃣❤️ ")),
        text(filled("a🇩🇪\u0301")),
        html(filled("<blockquote>") + "deep"),
        html(filled("<ol><li>x")),
        html(filled("<b>a</b><code>b</code><span data-mx-spoiler>c</span>")),
        html(filled("<pre>a</pre>")),
        html("<pre>" + filled("W")),
        html("<pre>" + filled("🎉")),
        html(filled("<b>🎉</b>")),
        html(filled(R"(<a href="https://matrix.to/#/@ann:example.org">Ann</a> )")),
    };
}

/// The start of a hostile text, to name it in a report.
inline QString describe(const Json& content) {
    const JsonView body = content.view()["formatted_body"].isString() ? content.view()["formatted_body"]
                                                                      : content.view()["body"];
    return body.toString().left(24).replace(u'\n', u' ');
}

}  // namespace ostrel::test
