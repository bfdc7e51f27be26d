/*
 * Reduces a message event to text, either as typed or as it reads when formatted. Both ways first
 * choose the content that counts, which for an edit is the replacement, and then cut the quote
 * that a reply carries. HTML is split into tags and text in a single pass, and a small writer
 * keeps just enough state to place line breaks. Long results are shared through a cache under a
 * mutex; the rest works on its arguments alone.
 */
#include "matrix/timeline/message_body.h"

#include <QCache>
#include <QMutex>
#include <QRegularExpression>

#include "matrix/event.h"

namespace ostrel::matrix {

namespace {

JsonView currentContent(const Event& event) {
    // New content counts only if the event is really an edit; otherwise a stray "m.new_content"
    // would hide the actual body. The view points into `event`, which has to outlive it.
    const JsonView replacement = event.content["m.new_content"];
    return replacement.isObject() && event.relationType() == relation_type::kReplace ? replacement
                                                                                     : event.content.view();
}

QString withoutQuote(const QString& body) {
    // The first line must name a sender, as in "> <@a:b> hi" or "> * <@a:b> waves". A quote that
    // the user typed, such as "> hi", is therefore kept.
    static const QRegularExpression kFirstLine(QStringLiteral(R"(\A> (\* )?<@[^>\n]+>)"));
    if (!kFirstLine.match(body).hasMatch()) return body;

    qsizetype lineEnd = body.indexOf(u'\n');
    // Moves `lineEnd` to the end of the last line that starts with ">". For "> <@a:b> hi\n>
    // more\n\nyes" it stops after "more", and "yes" remains. If no empty line follows the quote,
    // the whole body is returned.
    while (lineEnd >= 0 && QStringView(body).sliced(lineEnd + 1).startsWith(u'>')) {
        lineEnd = body.indexOf(u'\n', lineEnd + 1);
    }
    const bool endsWithEmptyLine = lineEnd >= 0 && QStringView(body).sliced(lineEnd).startsWith(u"\n\n");
    return endsWithEmptyLine ? body.sliced(lineEnd + 2) : body;
}

/// The character that "&`name`;" stands for; null when there is none.
QString entity(QStringView name) {
    static const QHash<QStringView, QChar> kNamed = {{u"amp", u'&'},   {u"lt", u'<'},
                                                     {u"gt", u'>'},    {u"quot", u'"'},
                                                     {u"apos", u'\''}, {u"nbsp", QChar::Nbsp}};
    if (kNamed.contains(name)) return QString(kNamed.value(name));
    if (!name.startsWith(u'#')) return {};
    const bool isHex = name.startsWith(u"#x", Qt::CaseInsensitive);
    // `toUInt` gives 0 for what is not a number, so "&#zz;" is refused together with "&#0;".
    // "&#x41;" is read as hexadecimal 41, which is 65, the letter A.
    const char32_t code = name.sliced(isHex ? 2 : 1).toUInt(nullptr, isHex ? 16 : 10);
    const bool isCharacter = code != 0 && code <= QChar::LastValidCodePoint && !QChar::isSurrogate(code);
    return isCharacter ? QString::fromUcs4(&code, 1) : QString();
}

QString decodeEntities(QStringView text) {
    constexpr qsizetype kLongestEntity = 10;
    QString decoded;
    for (qsizetype at = 0; at < text.size(); ++at) {
        // The search covers 10 characters including "&" and ";", so a lone ampersand does not scan
        // the rest of a long text. In "&amp;" the semicolon is at 4, the name is the 3 characters
        // between, and `at` skips 4 before the loop adds one more. What is not recognised stays as
        // it was written.
        const qsizetype length = text[at] == u'&' ? text.mid(at, kLongestEntity).indexOf(u';') : -1;
        const QString character = length > 1 ? entity(text.sliced(at + 1, length - 1)) : QString();
        if (character.isNull()) {
            decoded += text[at];
        } else {
            decoded += character;
            at += length;
        }
    }
    return decoded;
}

/// Keeps the words of a message's HTML and the line breaks between its blocks.
class PlainTextWriter {
public:
    void addText(QStringView html) {
        QString text = decodeEntities(html);
        if (_preformatted == 0) {
            // Line breaks in the source only lay out the markup.
            text.replace(u'\n', u' ');
            while (isAtLineStart() && text.startsWith(u' ')) text.remove(0, 1);
        }
        _text += text;
    }

    /// `tag` is what stands between the angle brackets.
    void addTag(QStringView tag) {
        static const QRegularExpression kName(QStringLiteral(R"(\A/?([A-Za-z0-9]+))"));
        static const QRegularExpression kAlt(QStringLiteral(R"re(\salt="([^"]*)")re"));
        static const QStringList kBlocks = {"p",  "div", "blockquote", "pre",   "ul",      "ol",
                                            "li", "tr",  "hr",         "h1",    "h2",      "h3",
                                            "h4", "h5",  "h6",         "table", "details", "summary"};
        const QString source = tag.toString();
        const QString name = kName.match(source).captured(1).toLower();
        const bool opens = !tag.startsWith(u'/');

        // Blocks break the line at both their start and end, but only if something stands on it,
        // so nested blocks leave no empty lines: "<div><p>a</p></div><p>b</p>" becomes "a" and "b"
        // on two lines. "br" breaks in any case.
        if (name == u"br" || (kBlocks.contains(name) && !isAtLineStart())) breakLine();
        // Held at 0 or above, since a stray "</pre>" would otherwise make the depth negative and
        // all later text count as preformatted.
        if (name == u"pre") _preformatted = std::max(0, _preformatted + (opens ? 1 : -1));
        if (name == u"li" && opens) _text += u"• ";
        // Keeps neighbouring cells apart; `breakLine` takes the space away again after the last
        // one in a row.
        if ((name == u"td" || name == u"th") && !opens) _text += u' ';
        if (name == u"img") addText(kAlt.match(source).captured(1));
    }

    QString text() const { return _text.trimmed(); }

private:
    bool isAtLineStart() const { return _text.isEmpty() || _text.endsWith(u'\n'); }

    void breakLine() {
        while (_text.endsWith(u' ')) _text.chop(1);
        _text += u'\n';
    }

    QString _text;
    int _preformatted = 0;
};

QString plainTextOf(QStringView html) {
    PlainTextWriter writer;
    while (!html.isEmpty()) {
        const qsizetype open = html.indexOf(u'<');
        const qsizetype close = open < 0 ? -1 : html.indexOf(u'>', open);
        // A "<" that is never closed is no tag, so everything from there on is kept as text.
        writer.addText(close < 0 ? html : html.first(open));
        if (close < 0) break;
        writer.addTag(html.sliced(open + 1, close - open - 1));
        html = html.sliced(close + 1);
    }
    return writer.text();
}

/// `plainTextOf`, remembered for a few long texts: the room list and the timeline read a new message in the
/// same moment, and the search and the notifications soon after.
QString rememberedPlainTextOf(const QString& html) {
    constexpr qsizetype kLongHtml = 4 * 1024;
    constexpr qsizetype kRememberedTexts = 16;
    if (html.size() < kLongHtml) return plainTextOf(html);
    static QMutex mutex;
    static QCache<QString, QString> remembered(kRememberedTexts);
    {
        // The lock is not held while converting, so one long message does not hold up the others.
        // Two threads may convert the same text at once; the later insert then replaces an equal
        // one.
        const QMutexLocker lock(&mutex);
        // Returns a copy, because the cache owns its strings and may drop this one as soon as the
        // lock is released.
        if (const QString* text = remembered.object(html)) return *text;
    }
    QString text = plainTextOf(html);
    const QMutexLocker lock(&mutex);
    remembered.insert(html, new QString(text));
    return text;
}

}  // namespace

QString unquotedBody(const Event& event) {
    return withoutQuote(currentContent(event)["body"].toString());
}

QString plainTextBody(const Event& event) {
    const JsonView content = currentContent(event);
    const bool isHtml = content["format"].utf8() == "org.matrix.custom.html";
    const QString text =
        isHtml ? rememberedPlainTextOf(stripReplyFallback(content["formatted_body"].toString())) : QString();
    // HTML that leaves no text, such as an image without an "alt", falls back to the plain body.
    return text.isEmpty() ? unquotedBody(event) : text;
}

QString stripReplyFallback(const QString& html) {
    constexpr QLatin1StringView kClose("</mx-reply>");
    const qsizetype start = html.indexOf(u"<mx-reply>", 0, Qt::CaseInsensitive);
    const qsizetype end = html.indexOf(kClose, 0, Qt::CaseInsensitive);
    // Also covers a missing closing tag, where `end` is -1. "<mx-reply>q</mx-reply>hi" becomes
    // "hi".
    if (start < 0 || end < start) return html;
    return (html.first(start) + html.sliced(end + kClose.size())).trimmed();
}

}  // namespace ostrel::matrix
