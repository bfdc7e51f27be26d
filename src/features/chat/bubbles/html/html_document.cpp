/*
 * Turns a message's HTML or plain text into a flat column of blocks with styled spans, and reads
 * text back out of it by position. The nodes are walked recursively: `addColumn` gathers inline
 * nodes into a run of text and hands block elements to `addBlock`, which goes back to `addColumn`
 * for nested content. Finished blocks end up in `add`, which gives them their indent, the gap
 * saved up in `_pendingGap` and their position. Blocks therefore have to be added in reading
 * order, since each position follows from the block before.
 */
#include "features/chat/bubbles/html/html_document.h"

#include "features/chat/bubbles/html/web_links.h"

namespace ostrel {
namespace {

using Role = HtmlSpan::Role;

constexpr int kTopLevelGapPx = 8;
constexpr int kItemGapPx = 2;
constexpr int kQuoteIndentPx = 15;
constexpr int kBulletIndentPx = 18;
constexpr int kNumberIndentPx = 24;
constexpr qreal kHeadingScales[] = {1.45, 1.3, 1.18, 1.08, 1, 1};

// Keeps the spans of a block adjoining: each starts where the text ended so far. Line ends are
// replaced before the length is taken, so "c\r\nd" after "ab" gives start 2 and length 3. Empty
// text leaves no span.
void appendSpan(HtmlBlock& block, QString text, HtmlSpan style) {
    if (text.isEmpty()) return;
    text.replace("\r\n", "\n");
    style.start = static_cast<int>(block.text.size());
    style.length = static_cast<int>(text.size());
    block.text += text;
    block.spans.push_back(std::move(style));
}

void appendSpan(HtmlBlock& block, QString text, HtmlSpan style, Role role, const QString& target = {}) {
    style.role = role;
    style.target = target;
    appendSpan(block, std::move(text), std::move(style));
}

void appendAnchor(HtmlBlock& block, const HtmlElement& anchor, const HtmlSpan& style) {
    const QString href = anchor.attributes.value("href");
    const QString label = htmlToPlainText(anchor.children);
    const auto target = matrixToTarget(href);
    if (!target) {
        // Every anchor looks like a link, though a tap opens only what `openableUrl` lets through.
        return appendSpan(block, label.isEmpty() ? href : label, style, Role::link, href);
    }
    const auto eventId = matrixToEventId(href);
    // `simplified` has to come first, since it would turn no-break spaces back into plain ones.
    // Without plain spaces the name offers no word boundary there to wrap at.
    const QString unbreakable = (label.isEmpty() ? *target : label).simplified().replace(u' ', QChar::Nbsp);
    // Exactly one character on either side: the painter widens a mention by one position each way
    // to take these in.
    appendSpan(block, QChar(QChar::Nbsp), style, Role::padding);
    appendSpan(block, unbreakable, style, Role::mention, eventId ? *target + u'/' + *eventId : *target);
    appendSpan(block, QChar(QChar::Nbsp), style, Role::padding);
}

bool isHeading(const HtmlElement& element) {
    return element.isAnyOf({u"h1", u"h2", u"h3", u"h4", u"h5", u"h6"});
}

// Cells and stray list items are not listed here, so the cells of a table row run together as
// inline text of one block.
bool isBlock(const HtmlElement& element) {
    return isHeading(element) || element.isAnyOf({u"p", u"div", u"blockquote", u"pre", u"ul", u"ol", u"hr",
                                                  u"table", u"tbody", u"tr"});
}

// White space alone makes no block, unless a spoiler covers it, which still has to be shown.
bool isBlank(const HtmlBlock& block) {
    const auto isSpoiler = [](const HtmlSpan& span) { return span.spoiler != HtmlSpan::kNoSpoiler; };
    return QStringView(block.text).trimmed().isEmpty() && std::ranges::none_of(block.spans, isSpoiler);
}

class DocumentBuilder {
public:
    // Call it once for each builder, since it moves the document out.
    HtmlDocument build(const HtmlNodes& nodes) {
        addColumn(nodes, 0, kTopLevelGapPx);
        return std::move(_document);
    }

private:
    /// Inline nodes between two block elements form one block of text.
    void addColumn(const HtmlNodes& nodes, int indent, int gap = 0) {
        bool isFirst = true;
        // The gap is added to what is pending and not set, so that it reaches the first block of
        // nested content. For a paragraph followed by a list, the 8 between them and the 2 of the
        // item make 10 above the first item.
        const auto separate = [&] { _pendingGap += std::exchange(isFirst, false) ? 0 : gap; };
        HtmlBlock run;
        const auto flush = [&] {
            HtmlBlock block = std::exchange(run, {});
            if (isBlank(block)) return;
            separate();
            add(std::move(block), indent);
        };
        for (const HtmlNode& node : nodes) {
            const HtmlElement* element = node.asElement();
            if (element && isBlock(*element)) {
                flush();
                separate();
                addBlock(*element, indent);
            } else if (element || !run.text.isEmpty() ||
                       !QStringView(node.asText()->text).trimmed().isEmpty()) {
                // White space that would begin a run is skipped, while between inline nodes it is
                // kept, as it separates words.
                appendInline(run, node, {});
            }
        }
        flush();
    }

    void addBlock(const HtmlElement& element, int indent) {
        if (isHeading(element)) {
            // The digit of the tag picks the scale: "h3" gives index 2 and so 1.18. `isHeading`
            // admits no digit outside 1 to 6, which keeps the index in range.
            HtmlBlock heading{.fontScale = kHeadingScales[element.tag[1].digitValue() - 1]};
            for (const HtmlNode& child : element.children) appendInline(heading, child, {.isBold = true});
            add(std::move(heading), indent);
        } else if (element.tag == u"blockquote") {
            // The bar spans whatever blocks the children add: with one block before and two
            // inside, `first` is 1 and `last` is 2. A quote that adds none gets no bar, as `last`
            // would come before `first`.
            const std::size_t first = _document.blocks.size();
            addColumn(element.children, indent + kQuoteIndentPx);
            if (_document.blocks.size() > first)
                _document.quotes.push_back({indent, first, _document.blocks.size() - 1});
        } else if (element.tag == u"pre") {
            HtmlBlock code{.kind = HtmlBlock::Kind::code};
            appendSpan(code, codeBlockText(element.children), {});
            add(std::move(code), indent);
        } else if (element.isAnyOf({u"ul", u"ol"})) {
            addList(element, indent);
        } else if (element.tag == u"hr") {
            add({.kind = HtmlBlock::Kind::rule}, indent);
        } else {
            addColumn(element.children, indent);
        }
    }

    void addList(const HtmlElement& list, int indent) {
        const bool isOrdered = list.tag == u"ol";
        const int itemIndent = indent + (isOrdered ? kNumberIndentPx : kBulletIndentPx);
        int number = 0;
        for (const HtmlNode& child : list.children) {
            const HtmlElement* item = child.asElement();
            if (!item || item->tag != u"li") continue;
            const std::size_t first = _document.blocks.size();
            // The marker names the block that is about to be added, so it must be recorded before
            // the item's content. Only `li` children count towards the number.
            _document.markers.push_back(
                {indent, first, isOrdered ? QString::number(++number) + u'.' : QString("•")});
            _pendingGap += kItemGapPx;
            addColumn(item->children, itemIndent);
            // An empty item gets an empty block. Otherwise its marker would point at the next
            // item's block, or past the end.
            if (_document.blocks.size() == first) add({}, itemIndent);
        }
    }

    // `style` is a copy, so what an element switches on holds for its children and not for its
    // siblings. Block elements inside an inline one start no block here; their text goes on in the
    // same one.
    void appendInline(HtmlBlock& block, const HtmlNode& node, HtmlSpan style) {
        if (const HtmlText* text = node.asText()) return appendSpan(block, text->text, style);
        const HtmlElement& element = *node.asElement();
        if (element.tag == u"br") return appendSpan(block, "\n", style);
        if (element.tag == u"a") return appendAnchor(block, element, style);
        if (element.tag == u"code") {
            return appendSpan(block, htmlToPlainText(element.children, TextTrim::keep), style, Role::code);
        }
        if (element.tag == u"img") {
            const QString alt = element.attributes.value("alt");
            return appendSpan(block, alt.isEmpty() ? QString("🖼") : alt, style);
        }
        style.isBold |= element.isAnyOf({u"b", u"strong"});
        style.isItalic |= element.isAnyOf({u"i", u"em"});
        style.isUnderlined |= element.tag == u"u";
        style.isStruck |= element.isAnyOf({u"s", u"del", u"strike"});
        const bool isSpoiler = element.tag == u"span" && element.attributes.contains("data-mx-spoiler");
        // A spoiler inside another keeps the outer number, so that both are revealed together.
        if (isSpoiler && style.spoiler == HtmlSpan::kNoSpoiler) style.spoiler = _spoilerCount++;
        for (const HtmlNode& child : element.children) appendInline(block, child, style);
    }

    void add(HtmlBlock block, int indent) {
        block.indent = indent;
        block.gapAbove = std::exchange(_pendingGap, 0);
        // One position is left for the line break between blocks: after "abc" at 0 the next block
        // starts at 4.
        block.position = _document.blocks.empty() ? 0 : _document.length() + 1;
        _document.blocks.push_back(std::move(block));
    }

    HtmlDocument _document;
    int _pendingGap = 0;
    int _spoilerCount = 0;
};

}  // namespace

HtmlDocument HtmlDocument::fromHtml(const QString& html) {
    return DocumentBuilder().build(linkifyPlainUrls(parseHtml(html)));
}

HtmlDocument HtmlDocument::fromPlainText(const QString& text) {
    return DocumentBuilder().build({{HtmlText{text}}});
}

int HtmlDocument::length() const {
    return blocks.empty() ? 0 : blocks.back().position + static_cast<int>(blocks.back().text.size());
}

QString HtmlDocument::text(int from, int to, const QSet<int>& revealed) const {
    QString text;
    for (const HtmlBlock& block : blocks) {
        // The break belongs to the block after it. With "abc" at 0 and "de" at 4, the range 2 to 5
        // gives "c", a break and "d".
        if (block.position > from && block.position <= to) text += u'\n';
        for (const HtmlSpan& span : block.spans) {
            const int start = std::max(span.start, from - block.position);
            const int end = std::min(span.end(), to - block.position);
            const bool isHidden = span.spoiler != HtmlSpan::kNoSpoiler && !revealed.contains(span.spoiler);
            if (start >= end || isHidden || span.role == Role::padding) continue;
            QString part = block.text.sliced(start, end - start);
            // Undoes the no-break spaces that `appendAnchor` put into the name; those in other
            // text stay.
            text += span.role == Role::mention ? part.replace(QChar::Nbsp, u' ') : part;
        }
    }
    return text;
}

}  // namespace ostrel
