/*
 * Makes HTML from a message's plain text, as Markdown for bots and as escaped text with links for
 * others. `fallbackHtml` chooses between the two and keeps results in a cache behind a mutex;
 * Markdown that fails or grows too large ends up as plain text after all.
 */
#include "features/chat/bubbles/fallback_html.h"

#include <md4c-html.h>

#include <QCache>
#include <QMutex>

#include "features/chat/base/message_view.h"
#include "features/chat/bubbles/html/web_links.h"
#include "features/chat/text/markdown.h"

namespace ostrel {
namespace {

constexpr qsizetype kRememberedBodies = 256;
/// A reference repeats its link at each use, so a short text can make any amount of HTML.
constexpr qsizetype kMaxHtmlBytes = 1024 * 1024;

/// `escapeHtmlText` of `text`, onto the end of `html`: a text of many links escapes as many pieces.
void appendEscaped(QString& html, QStringView text) {
    for (const QChar c : text) {
        switch (c.unicode()) {
            case u'&': html += u"&amp;"; break;
            case u'<': html += u"&lt;"; break;
            case u'>': html += u"&gt;"; break;
            default: html += c;
        }
    }
}

}  // namespace

QString plainTextHtml(const QString& text) {
    if (QStringView(text).trimmed().isEmpty()) return {};
    QString html;
    html.reserve(text.size() * 5 / 4);
    qsizetype position = 0;
    // Relies on links that come in order and do not overlap, since each slice runs from the end of
    // the last link to the start of the next.
    for (const WebLink& link : webLinks(text)) {
        appendEscaped(html, QStringView(text).sliced(position, link.start - position));
        html += u"<a href=\"";
        // Inside an attribute the quotes must be escaped too, which `appendEscaped` does not do.
        html += link.href.toHtmlEscaped();
        html += u"\">";
        appendEscaped(html, link.label);
        html += u"</a>";
        position = link.end;
    }
    appendEscaped(html, QStringView(text).sliced(position));
    return html;
}

QString markdownFallbackHtml(const QString& text) {
    // Trimmed because four leading spaces would turn the first line into a code block.
    const QByteArray markdown = text.trimmed().toUtf8();
    const auto append = [](const MD_CHAR* part, MD_SIZE size, void* context) {
        auto& html = *static_cast<QByteArray*>(context);
        // The callback cannot stop the parser, so it ignores what follows once the limit is
        // passed. The piece that passes it is still added, which is how the size check below
        // notices.
        if (html.size() <= kMaxHtmlBytes) html.append(part, size);
    };
    QByteArray html;
    const int result =
        md_html(markdown.constData(), markdown.size(), append, &html, MD_DIALECT_COMMONMARK, 0);
    return result == 0 && html.size() <= kMaxHtmlBytes ? QString::fromUtf8(html) : plainTextHtml(text);
}

bool isBotSender(const QString& userId) {
    // Goes by the name alone: `@NewsBot:example.org` counts, `@bot2:example.org` does not.
    return matrix::UserId(userId).localpart().endsWith(u"bot", Qt::CaseInsensitive);
}

QString fallbackHtml(const QString& body, bool isBot) {
    static QMutex mutex;
    static QCache<std::pair<bool, QString>, QString> remembered(kRememberedBodies);
    {
        const QMutexLocker lock(&mutex);
        // Copied under the lock, since another thread's insert may delete the cached string.
        if (const QString* html = remembered.object({isBot, body})) return *html;
    }
    // Converted without the lock, so that a long text does not hold up other threads. Two of them
    // may convert the same body; the later insert replaces an equal result.
    const QString html = isBot ? markdownFallbackHtml(body) : plainTextHtml(body);
    const QMutexLocker lock(&mutex);
    remembered.insert({isBot, body}, new QString(html));
    return html;
}

QString fallbackHtmlFor(const MessageView& view) {
    return fallbackHtml(view.plainBody, isBotSender(view.senderId.toString()));
}

}  // namespace ostrel
