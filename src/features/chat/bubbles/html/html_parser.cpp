/*
 * Turns the HTML of a message into a tree of elements and text, and turns such a tree into plain
 * text. `parseHtml` repeatedly cuts the next tag and the text before it off the front of its input
 * and feeds both to a `TreeBuilder`, which keeps the open elements on a stack and decodes text and
 * attribute values on the way. The small `take` helpers share one convention: they shorten the
 * view passed to them by what they consume. Malformed input is handled by falling back to literal
 * text or an empty value.
 */
#include "features/chat/bubbles/html/html_parser.h"

#include <algorithm>
#include <optional>

#include <QHash>

namespace ostrel {
namespace {

constexpr qsizetype kMaxEntityNameLength = 32;

// Searched from front to back without regard to case, so the order of the entries carries no
// meaning.
constexpr std::pair<QStringView, char16_t> kNamedEntities[] = {
    {u"amp", u'&'},    {u"lt", u'<'},     {u"gt", u'>'},    {u"quot", u'"'},   {u"apos", u'\''},
    {u"nbsp", 0x00A0}, {u"hellip", u'…'}, {u"mdash", u'—'}, {u"ndash", u'–'},  {u"lsquo", u'‘'},
    {u"rsquo", u'’'},  {u"ldquo", u'“'},  {u"rdquo", u'”'}, {u"middot", u'·'}, {u"bull", u'•'},
    {u"copy", u'©'},   {u"reg", u'®'},    {u"trade", u'™'}, {u"deg", u'°'},    {u"times", u'×'},
    {u"divide", u'÷'}, {u"laquo", u'«'},  {u"raquo", u'»'}, {u"euro", u'€'},   {u"pound", u'£'},
    {u"yen", u'¥'},    {u"cent", u'¢'},   {u"sect", u'§'},  {u"para", u'¶'},   {u"dagger", u'†'},
    {u"permil", u'‰'}, {u"prime", u'′'},  {u"infin", u'∞'}, {u"ne", u'≠'},     {u"le", u'≤'},
    {u"ge", u'≥'},
};

bool isLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isLetterOrDigit(QChar c) {
    return isLetter(c) || (c >= u'0' && c <= u'9');
}

bool isSpace(QChar c) {
    return c.isSpace();
}

/// Removes the longest start of `text` whose characters satisfy `predicate`, and returns it.
QStringView takeWhile(QStringView& text, std::predicate<QChar> auto predicate) {
    const QStringView taken(text.begin(), std::ranges::find_if_not(text, predicate));
    text = text.sliced(taken.size());
    return taken;
}

// Leaves `text` untouched when it returns false, so callers can try one alternative after another.
bool take(QStringView& text, QChar expected) {
    if (!text.startsWith(expected)) return false;
    text = text.sliced(1);
    return true;
}

std::optional<char32_t> numericEntity(QStringView digits) {
    const int base = take(digits, u'x') || take(digits, u'X') ? 16 : 10;
    if (digits.contains(u'x', Qt::CaseInsensitive)) return std::nullopt;  // Qt would skip a leading "0x".
    bool isNumber = false;
    // The conversion also fails for no digits at all and for a number too large for it, so "&#;"
    // stays as written. "&#x41;" arrives here as "41" in base 16 and gives 65, an "A".
    const char32_t code = digits.toUInt(&isNumber, base);
    if (!isNumber || code > QChar::LastValidCodePoint || QChar::isSurrogate(code)) return std::nullopt;
    return code;
}

std::optional<char32_t> namedEntity(QStringView name) {
    if (name.size() > kMaxEntityNameLength) return std::nullopt;
    for (const auto& [known, character] : kNamedEntities) {
        if (known.compare(name, Qt::CaseInsensitive) == 0) return character;
    }
    return std::nullopt;
}

/// Consumes the reference that `text`, which follows an ampersand, starts with.
std::optional<char32_t> takeEntity(QStringView& text) {
    // Works on a copy, so that `text` moves only once the whole reference is understood, including
    // its semicolon. For "&foo;" nothing is consumed and the caller keeps the name as ordinary
    // text.
    QStringView rest = text;
    const bool isNumeric = take(rest, u'#');
    const QStringView name = takeWhile(rest, isLetterOrDigit);
    if (!take(rest, u';')) return std::nullopt;
    const auto code = isNumeric ? numericEntity(name) : namedEntity(name);
    if (code) text = rest;
    return code;
}

/// Consumes "= value" if that is what follows an attribute's name.
QStringView takeAttributeValue(QStringView& source) {
    QStringView rest = source;
    takeWhile(rest, isSpace);
    if (!take(rest, u'=')) return {};
    takeWhile(rest, isSpace);
    for (const QChar quote : {u'"', u'\''}) {
        if (!take(rest, quote)) continue;
        const qsizetype end = rest.indexOf(quote);
        // `source` still stands before the "=" here, so the caller reads on inside the unclosed
        // quote: `a="b c` gives three names with empty values.
        if (end < 0) return {};
        source = rest.sliced(end + 1);
        return rest.first(end);
    }
    const QStringView value =
        takeWhile(rest, [](QChar c) { return !c.isSpace() && c != u'"' && c != u'\''; });
    source = rest;
    return value;
}

// Each pass consumes at least one character, because whatever starts a name can also continue it;
// the loop relies on this to end. Of attributes with the same name the last one wins.
QMap<QString, QString> parseAttributes(QStringView source) {
    const auto startsName = [](QChar c) { return isLetter(c) || c == u'_' || c == u':'; };
    const auto continuesName = [](QChar c) { return isLetterOrDigit(c) || QStringView(u"-_:.").contains(c); };
    QMap<QString, QString> attributes;
    while (true) {
        takeWhile(source, std::not_fn(startsName));
        if (source.isEmpty()) return attributes;
        const QString name = takeWhile(source, continuesName).toString().toLower();
        attributes.insert(name, decodeHtmlEntities(takeAttributeValue(source)));
    }
}

// `textBefore` and `attributes` are views into the parsed source, which must outlive the tag;
// `name` is a copy in lower case.
struct Tag {
    QStringView textBefore;
    QString name;
    QStringView attributes;
    bool isEnd = false;
    bool isSelfClosing = false;

    bool opensContent() const {
        return !isEnd && !isSelfClosing && name != u"br" && name != u"img" && name != u"hr" && name != u"wbr";
    }
};

/// Consumes `html` up to the end of its next tag, which is the first ">" even inside quotes.
std::optional<Tag> takeTag(QStringView& html) {
    for (qsizetype start = html.indexOf(u'<'); start >= 0; start = html.indexOf(u'<', start + 1)) {
        QStringView rest = html.sliced(start + 1);
        Tag tag{.textBefore = html.first(start), .isEnd = take(rest, u'/')};
        // A "<" without a name after it is text. `html` has not moved yet, so for "a < b<i>" the
        // next round's `textBefore` is the whole "a < b".
        if (rest.isEmpty() || !isLetter(rest.front())) continue;
        tag.name =
            takeWhile(rest, [](QChar c) { return isLetterOrDigit(c) || c == u'-'; }).toString().toLower();
        const qsizetype end = rest.indexOf(u'>');
        // Without a ">" after this point no later "<" can be completed either, so searching on
        // would only cost time.
        if (end < 0) break;
        tag.attributes = rest.first(end);
        tag.isSelfClosing = tag.attributes.endsWith(u'/');
        if (tag.isSelfClosing) tag.attributes.chop(1);
        html = rest.sliced(end + 1);
        return tag;
    }
    return std::nullopt;
}

// Builds the tree from the inside out: an element stays on the `_open` stack while it collects
// children, and moves into its parent when it is closed. While `_skipDepth` is above zero, text
// and tags are discarded.
class TreeBuilder {
public:
    void addText(QStringView text) {
        if (_skipDepth == 0 && !text.isEmpty()) append({HtmlText{decodeHtmlEntities(text)}});
    }

    void addTag(const Tag& tag) {
        if (_skipDepth > 0) return skip(tag);
        tag.isEnd ? close(tag.name) : open(tag);
    }

    HtmlNodes finish() {
        closeDownTo(1);
        return std::move(_open.front().children);
    }

private:
    void append(HtmlNode node) { _open.back().children.push_back(std::move(node)); }

    void skip(const Tag& tag) {
        // Only tags of the dropped element's own name count, so a nested one of that name does not
        // end the skipping too early.
        if (tag.name != _skipTag) return;
        if (tag.isEnd) --_skipDepth;
        if (tag.opensContent()) ++_skipDepth;
    }

    void open(const Tag& tag) {
        HtmlElement element{.tag = tag.name, .attributes = parseAttributes(tag.attributes)};
        if (element.isAnyOf({u"script", u"style", u"head", u"mx-reply"})) {
            _skipTag = tag.name;
            _skipDepth = tag.isSelfClosing ? 0 : 1;
        } else if (!tag.opensContent()) {
            append({std::move(element)});
        } else if (std::ssize(_open) > kMaxHtmlDepth) {
            ++_tooDeep[tag.name];
        } else {
            _open.push_back(std::move(element));
        }
    }

    void close(const QString& name) {
        if (const auto dropped = _tooDeep.find(name); dropped != _tooDeep.end() && *dropped > 0) {
            --*dropped;
            return;
        }
        // The root is never found, since a parsed name starts with a letter. With root, p and b
        // open, "</p>" gives index 1, and both b and p are closed.
        const auto innermost = std::ranges::find(_open.rbegin(), _open.rend(), name, &HtmlElement::tag);
        if (innermost != _open.rend()) closeDownTo(_open.rend() - innermost - 1);
    }

    void closeDownTo(std::size_t openCount) {
        // Start tags were counted as too deep inside the innermost element, so they end together
        // with it.
        _tooDeep.clear();
        while (_open.size() > openCount) {
            // Taken off the stack before `append`, which adds to whatever is then on top: the
            // parent.
            HtmlElement element = std::move(_open.back());
            _open.pop_back();
            append({std::move(element)});
        }
    }

    std::vector<HtmlElement> _open{HtmlElement{.tag = "#root"}};
    /// Start tags that made no element, so that their end tags close none.
    QHash<QString, int> _tooDeep;
    QString _skipTag;
    int _skipDepth = 0;
};

void appendPlainText(const HtmlNodes& nodes, QString& text) {
    for (const HtmlNode& node : nodes) {
        const HtmlElement* element = node.asElement();
        if (!element) {
            text += node.asText()->text;
            continue;
        }
        const bool isBlock =
            element->isAnyOf({u"p", u"div", u"blockquote", u"pre", u"ul", u"ol", u"li", u"h1", u"h2", u"h3",
                              u"h4", u"h5", u"h6", u"table", u"tr", u"hr"});
        // The first block adds no break, so two paragraphs "a" and "b" give "a\nb". A "br" adds
        // one even at the start.
        if (element->tag == u"br" || (isBlock && !text.isEmpty())) text += u'\n';
        appendPlainText(element->children, text);
    }
}

}  // namespace

// Compares with regard to case, so `tags` must be in lower case like the parsed names.
bool HtmlElement::isAnyOf(std::initializer_list<QStringView> tags) const {
    return std::ranges::find(tags, QStringView(tag)) != tags.end();
}

HtmlNodes parseHtml(QStringView html) {
    TreeBuilder builder;
    while (const auto tag = takeTag(html)) {
        builder.addText(tag->textBefore);
        builder.addTag(*tag);
    }
    // What follows the last complete tag is text, even if it contains an unfinished "<b".
    builder.addText(html);
    return builder.finish();
}

// Decodes in a single pass, so "&amp;lt;" becomes "&lt;" and not "<". The result is never longer
// than the source, which makes the reserved size sufficient.
QString decodeHtmlEntities(QStringView text) {
    QString decoded;
    decoded.reserve(text.size());
    while (true) {
        decoded += takeWhile(text, [](QChar c) { return c != u'&'; });
        if (!take(text, u'&')) return decoded;
        // For an unknown reference only the ampersand is added here; its name is still in `text`
        // and is copied by the next round.
        decoded += QStringView(QChar::fromUcs4(takeEntity(text).value_or(U'&')));
    }
}

QString htmlToPlainText(const HtmlNodes& nodes, TextTrim trim) {
    QString text;
    appendPlainText(nodes, text);
    return trim == TextTrim::trim ? text.trimmed() : text;
}

QString codeBlockText(const HtmlNodes& nodes) {
    // Kept untrimmed for the indentation of the first line. Just one line break is removed after
    // that, so "a\n\n" keeps its blank line as "a\n".
    QString text = htmlToPlainText(nodes, TextTrim::keep);
    if (text.endsWith(u'\n')) text.chop(1);
    return text;
}

}  // namespace ostrel
