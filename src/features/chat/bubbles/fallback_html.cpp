#include "features/chat/bubbles/fallback_html.h"

#include <md4c-html.h>

#include <QCache>

#include "features/chat/bubbles/web_links.h"
#include "features/chat/message_view.h"
#include "features/chat/text/markdown.h"

namespace ostrel {
namespace {

constexpr qsizetype kRememberedBodies = 256;
/// A reference repeats its link at each use, so a short text can make any amount of HTML.
constexpr qsizetype kMaxHtmlBytes = 1024 * 1024;

}  // namespace

QString plainTextHtml(const QString& text) {
    if (QStringView(text).trimmed().isEmpty()) return {};
    QString html;
    qsizetype position = 0;
    for (const WebLink& link : webLinks(text)) {
        html += escapeHtmlText(text.sliced(position, link.start - position)) + "<a href=\"" +
                link.href.toHtmlEscaped() + "\">" + escapeHtmlText(link.label) + "</a>";
        position = link.end;
    }
    return html + escapeHtmlText(text.sliced(position));
}

QString markdownFallbackHtml(const QString& text) {
    const QByteArray markdown = text.trimmed().toUtf8();
    const auto append = [](const MD_CHAR* part, MD_SIZE size, void* context) {
        auto& html = *static_cast<QByteArray*>(context);
        if (html.size() <= kMaxHtmlBytes) html.append(part, size);
    };
    QByteArray html;
    const int result =
        md_html(markdown.constData(), markdown.size(), append, &html, MD_DIALECT_COMMONMARK, 0);
    return result == 0 && html.size() <= kMaxHtmlBytes ? QString::fromUtf8(html) : plainTextHtml(text);
}

bool isBotSender(const QString& userId) {
    return matrix::UserId(userId).localpart().endsWith(u"bot", Qt::CaseInsensitive);
}

QString fallbackHtmlFor(const MessageView& view) {
    static QCache<std::pair<bool, QString>, QString> remembered(kRememberedBodies);
    const bool isBot = isBotSender(view.senderId.toString());
    if (const QString* html = remembered.object({isBot, view.plainBody})) return *html;
    const QString html = isBot ? markdownFallbackHtml(view.plainBody) : plainTextHtml(view.plainBody);
    remembered.insert({isBot, view.plainBody}, new QString(html));
    return html;
}

}  // namespace ostrel
