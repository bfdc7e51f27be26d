#include "features/chat/text/markdown.h"

#include <md4c.h>

#include <QRegularExpression>

#include "core/matrix/permalinks.h"

namespace ostrel {
namespace {

// Stand-ins for the brackets of "<word>", so that the parser sees neither a tag nor a link in it.
constexpr QChar kOpeningBracket(0xE000);
constexpr QChar kClosingBracket(0xE001);

// Only a bracket with a partner after it is hidden. In "a < b" there is none, so the text stays
// unchanged. One character replaces one character, which keeps the positions valid during the
// loop.
QString withHiddenBrackets(QString text) {
    for (qsizetype open = text.indexOf(u'<'); open >= 0;) {
        const qsizetype close = text.indexOf(u'>', open);
        if (close < 0) break;
        text[open] = kOpeningBracket;
        text[close] = kClosingBracket;
        open = text.indexOf(u'<', close);
    }
    return text;
}

// md4c strikes through between single tildes too, which would garble "~5 to ~7" and ":pack~emote:".
constexpr QChar kLoneTilde(0xFDD0);

// "~5" is hidden, while both tildes of "~~old~~" stay for the parser to strike through. A tilde
// after a backslash stays as well, so that the parser can handle the escape.
QString withHiddenTildes(QString text) {
    static const QRegularExpression lone(R"((?<![~\\])~(?!~))");
    return text.replace(lone, kLoneTilde);
}

QString parsedText(const MD_CHAR* text, MD_SIZE size) {
    return QString::fromUtf8(text, size).replace(kLoneTilde, u'~');
}

// toHtmlEscaped covers double quotes, which escapeHtmlText leaves alone. Without that a value
// could end its attribute early.
QString htmlAttribute(const QString& name, const QString& value) {
    return u' ' + name + "=\"" + value.toHtmlEscaped() + u'"';
}

QString textOf(const MD_ATTRIBUTE& attribute) {
    return parsedText(attribute.text, attribute.size);
}

/// Writes what md4c finds as the HTML that Matrix clients expect.
class MatrixHtmlWriter {
public:
    explicit MatrixHtmlWriter(const TextLookups& lookups) : _lookups(lookups) {}

    /// None when the text consists of markup alone, like "-" or "1.".
    std::optional<QString> convert(const QString& markdown) && {
        const MD_PARSER parser{.flags = MD_FLAG_NOHTML | MD_FLAG_STRIKETHROUGH | MD_FLAG_TABLES,
                               .enter_block = call<&MatrixHtmlWriter::enterBlock>,
                               .leave_block = call<&MatrixHtmlWriter::leaveElement>,
                               .enter_span = call<&MatrixHtmlWriter::enterSpan>,
                               .leave_span = call<&MatrixHtmlWriter::leaveElement>,
                               .text = [](MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* self) {
                                   static_cast<MatrixHtmlWriter*>(self)->addText(type,
                                                                                 parsedText(text, size));
                                   return 0;
                               }};
        // md4c reports sizes in bytes of this UTF-8 array, which must live until the parser
        // returns.
        const QByteArray utf8 = withHiddenTildes(markdown).toUtf8();
        // A parser error and a text without content both give none, and the caller then falls back
        // to the plain text.
        if (md_parse(utf8.constData(), utf8.size(), &parser, this) != 0 || !_hasContent) return std::nullopt;
        // Paragraphs alone are line breaks to the reader, and so need no HTML.
        if (!_hasOtherBlocks) _html.replace("</p><p>", "<br /><br />").remove("<p>").remove("</p>");
        return _html;
    }

private:
    // What leaveElement needs to close an element. There is one entry for each enter callback,
    // even where no tag is written, because leaveElement takes one off each time.
    struct Element {
        QString closingTag;
        bool isLiteral = false;  ///< No mentions or emotes inside.
        bool isTagless = false;  ///< Inside an attribute.
    };

    // Adapts a member function to the C callbacks of md4c, with the writer passed as the user
    // data. Returning 0 lets the parser go on; any other value would stop it. leaveElement takes
    // an int, and so serves for blocks and spans alike.
    template <auto Member, typename Type>
    static int call(Type type, void* detail, void* self) {
        (static_cast<MatrixHtmlWriter*>(self)->*Member)(type, detail);
        return 0;
    }

    void enterBlock(MD_BLOCKTYPE type, void* detail) {
        // Decides whether paragraph tags survive. Two plain paragraphs "a" and "b" end up as "a"
        // and "b" with two line breaks between them, but a single list or heading anywhere keeps
        // the tags.
        _hasOtherBlocks |= type != MD_BLOCK_DOC && type != MD_BLOCK_P;
        switch (type) {
            case MD_BLOCK_P: return open("p");
            case MD_BLOCK_QUOTE: return open("blockquote");
            case MD_BLOCK_UL: return open("ul");
            case MD_BLOCK_OL: {
                const unsigned start = static_cast<MD_BLOCK_OL_DETAIL*>(detail)->start;
                // 1 is the default in HTML and is left out. A list that begins with "3." gets
                // start="3".
                return open("ol", start == 1 ? QString() : htmlAttribute("start", QString::number(start)));
            }
            case MD_BLOCK_LI: return open("li");
            case MD_BLOCK_H: return open(QString("h%1").arg(static_cast<MD_BLOCK_H_DETAIL*>(detail)->level));
            // A rule brings no text, so it has to count as content itself. Otherwise "---" alone
            // would be sent as plain text.
            case MD_BLOCK_HR: _hasContent = true; return push("<hr />", {});
            case MD_BLOCK_CODE: {
                const QString language = textOf(static_cast<MD_BLOCK_CODE_DETAIL*>(detail)->lang);
                const QString style =
                    language.isEmpty() ? QString() : htmlAttribute("class", "language-" + language);
                return push("<pre><code" + style + u'>', {.closingTag = "</code></pre>", .isLiteral = true});
            }
            case MD_BLOCK_TABLE: return open("table");
            case MD_BLOCK_THEAD: return open("thead");
            case MD_BLOCK_TBODY: return open("tbody");
            case MD_BLOCK_TR: return open("tr");
            case MD_BLOCK_TH: return open("th");
            case MD_BLOCK_TD: return open("td");
            // The document block ends up here. It writes nothing, but its entry keeps the stack in
            // step with leaveElement.
            default: return push({}, {});
        }
    }

    void enterSpan(MD_SPANTYPE type, void* detail) {
        switch (type) {
            case MD_SPAN_EM: return open("em");
            case MD_SPAN_STRONG: return open("strong");
            case MD_SPAN_DEL: return open("del");
            case MD_SPAN_CODE: return push("<code>", {.closingTag = "</code>", .isLiteral = true});
            case MD_SPAN_A: return openLink(textOf(static_cast<MD_SPAN_A_DETAIL*>(detail)->href));
            case MD_SPAN_IMG: return openImage(textOf(static_cast<MD_SPAN_IMG_DETAIL*>(detail)->src));
            default: return push({}, {});
        }
    }

    void open(const QString& tag, const QString& attributes = {}) {
        push(u'<' + tag + attributes + u'>', {.closingTag = "</" + tag + u'>'});
    }

    void openLink(const QString& target) {
        // Literal, because a mention in the label would put a link inside a link.
        push("<a" + htmlAttribute("href", target) + u'>', {.closingTag = "</a>", .isLiteral = true});
    }

    void openImage(const QString& source) {
        // Clients load pictures from the content repository only.
        if (!source.startsWith("mxc://")) return openLink(source);
        // The alt attribute is left open here, since md4c delivers the description as text
        // afterwards. The closing tag ends the attribute. The description may be empty, so the
        // picture itself counts as content.
        _hasContent = true;
        push("<img" + htmlAttribute("src", source) + " alt=\"", {.closingTag = "\" />", .isTagless = true});
    }

    void push(const QString& openingTag, Element element) {
        // The waiting text belongs to the outer element, so it must be written before the new tag
        // and with the outer element's rules.
        flushText();
        const Element outer = _open.isEmpty() ? Element() : _open.last();
        // Tags cannot stand inside the alt attribute. A description "a *b* c" becomes "a b c": the
        // emphasis gets an entry without tags, and its text is still kept.
        if (outer.isTagless) return _open.append({.isTagless = true});
        // Inherited, so that bold text within a link label gets no mentions either.
        element.isLiteral |= outer.isLiteral;
        _html += openingTag;
        _open.append(element);
    }

    void leaveElement(int, void*) {
        // Must come before the entry is taken off, because flushText reads from it how to escape.
        flushText();
        _html += _open.takeLast().closingTag;
    }

    void addText(MD_TEXTTYPE type, const QString& text) {
        _hasContent = true;
        const bool isBreak = type == MD_TEXT_BR || type == MD_TEXT_SOFTBR;
        // A single line break in the source is shown as one, unlike in standard Markdown. Inside
        // an alt attribute the break is added as the text that md4c passes for it.
        if (isBreak && !_open.last().isTagless) {
            flushText();
            _html += "<br />";
        } else {
            // md4c passes an entity such as "&amp;" as it was typed. Escaping it later makes the
            // reader see those same characters.
            _pendingText += type == MD_TEXT_NULLCHAR ? QChar(QChar::ReplacementCharacter) : text;
        }
    }

    // The parser hands text over in pieces, which may end in the middle of a mention.
    void flushText() {
        if (_pendingText.isEmpty()) return;
        const QString text = std::exchange(_pendingText, {});
        if (_open.last().isTagless) {
            _html += text.toHtmlEscaped();
        } else {
            _html += _open.last().isLiteral ? escapeHtmlText(text) : withPillsAndEmotes(text);
        }
    }

    QString withPillsAndEmotes(const QString& text) {
        // Group 1 is a mention, like "@Kim", "@[Kim Lee]" or "@Kim#2"; groups 2 and 3 are pack and
        // shortcode. The "@" in "kim@home" follows a letter and does not count. In "12:30:45" the
        // ":30:" is followed by a digit, so it is no emote.
        static const QRegularExpression token(
            R"((?<!\w)(@(?:\[[^\]@]+\]|\w+)(?:#\d+)?)|:(?:([\w-]+)~)?([\w-]+):(?!\w))",
            QRegularExpression::UseUnicodePropertiesOption);
        QString html;
        qsizetype written = 0;
        for (const QRegularExpressionMatch& match : token.globalMatch(text)) {
            const QString tag = match.hasCaptured(1) ? pillFor(match.captured(1))
                                                     : emoteFor(match.captured(2), match.captured(3));
            // The position stays where it was, so an unknown name is copied as ordinary text along
            // with the next piece.
            if (tag.isEmpty()) continue;
            html += escapeHtmlText(text.sliced(written, match.capturedStart() - written)) + tag;
            written = match.capturedEnd();
        }
        return html + escapeHtmlText(text.sliced(written));
    }

    QString pillFor(const QString& mention) const {
        // "@room" names no user who could be linked. It stays text here, and the message content
        // announces it separately.
        if (!_lookups.getMention || mention == "@room") return {};
        const auto user = _lookups.getMention(mention);
        if (!user) return {};
        return "<a" + htmlAttribute("href", matrixToLink(user->toString())) + u'>' + escapeHtmlText(mention) +
               "</a>";
    }

    QString emoteFor(const QString& packName, const QString& shortcode) {
        if (!_lookups.getEmotePacks) return {};
        // Fetched at the first token that looks like an emote, then kept for the rest of the text.
        if (!_packs) _packs = _lookups.getEmotePacks();
        for (const EmotePack& pack : std::as_const(*_packs)) {
            // With a pack name only packs of that name are searched, otherwise the first one that
            // has the shortcode wins.
            if (!packName.isEmpty() && pack.name != packName) continue;
            const QString url = pack.urlByShortcode.value(shortcode);
            if (url.isEmpty()) continue;
            const QString label = u':' + shortcode + u':';
            return "<img data-mx-emoticon=\"\"" + htmlAttribute("src", url) + htmlAttribute("alt", label) +
                   htmlAttribute("title", label) + " height=\"32\" />";
        }
        return {};
    }

    // Only a reference, so the lookups must outlive the writer.
    const TextLookups& _lookups;
    std::optional<QList<EmotePack>> _packs;
    QList<Element> _open;
    QString _pendingText;
    QString _html;
    bool _hasContent = false;
    bool _hasOtherBlocks = false;
};

}  // namespace

QString markdownToMatrixHtml(const QString& text, const TextLookups& lookups) {
    const bool canHideBrackets = !text.contains(kOpeningBracket) && !text.contains(kClosingBracket);
    auto html = MatrixHtmlWriter(lookups).convert(canHideBrackets ? withHiddenBrackets(text) : text);
    if (!html) return plainTextToHtml(text);
    // Escaping is over by now, so the brackets have to go in as entities.
    if (canHideBrackets) html->replace(kOpeningBracket, "&lt;").replace(kClosingBracket, "&gt;");
    return *html;
}

QString escapeHtmlText(const QString& text) {
    // "&" must be first. Otherwise "<" would become "&lt;" and then "&amp;lt;".
    return QString(text).replace(u'&', "&amp;").replace(u'<', "&lt;").replace(u'>', "&gt;");
}

// formattedTextOf compares the Markdown result with this one, so line breaks must be spelled
// exactly as the writer spells them.
QString plainTextToHtml(const QString& text) {
    return escapeHtmlText(text).replace(u'\n', "<br />");
}

}  // namespace ostrel
