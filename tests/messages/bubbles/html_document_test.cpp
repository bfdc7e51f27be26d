/*
 * Checks how HTML from a message is turned into a flat list of blocks with spans and list markers.
 * The first test writes each document out as one line and compares it with the expected outline,
 * which shows gaps, indents and markers at a glance. The others look at the spans of links and
 * mentions, and at the text with a spoiler hidden or revealed.
 */
#include "features/chat/bubbles/html/html_document.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using Role = HtmlSpan::Role;

/// Each block as its gap above, its indent and its text, with the bullet or number beside it.
QString outline(const HtmlDocument& document) {
    QStringList blocks;
    for (std::size_t index = 0; index < document.blocks.size(); ++index) {
        const HtmlBlock& block = document.blocks[index];
        QString marker;
        // Markers are kept apart from the text and name their block by its index, so the marker of
        // a block has to be searched for.
        for (const auto& shown : document.markers) {
            if (shown.block == index) marker = shown.text + ' ';
        }
        const QString kind = block.kind == HtmlBlock::Kind::code   ? QString("code:")
                             : block.kind == HtmlBlock::Kind::rule ? QString("rule")
                                                                   : QString();
        // The three strings are put in by one call, so a percent sign in a message's text is not
        // taken for a placeholder.
        blocks.append(
            QString("%1/%2 %3%4%5").arg(block.gapAbove).arg(block.indent).arg(marker, kind, block.text));
    }
    return blocks.join(" | ");
}

TEST(HtmlDocument, StacksBlocksWithGapsOnlyAtTheTop) {
    // The first block has no gap above it, and neither have paragraphs inside a div. The empty
    // paragraph adds its own 8 to that of the next block, which makes 16. In lists, items are
    // numbered from 1 in spite of the start attribute, text between items is dropped, and an empty
    // item keeps its bullet. A line break in the source stays a line break.
    const struct {
        QString html;
        QString expected;
    } cases[] = {
        {"", ""},
        {" \n ", ""},
        {"<p></p>", ""},
        {"a<p>b</p>c", "0/0 a | 8/0 b | 8/0 c"},
        // A paragraph that shows nothing is a block even so.
        {"a<p></p>c", "0/0 a | 16/0 c"},
        {"<div><p>x</p><p>y</p></div>", "0/0 x | 0/0 y"},
        {"<b><p>x</p></b> y", "0/0 x y"},
        {"<ol start=5><li>x</li>between<li>y</li></ol>", "2/24 1. x | 2/24 2. y"},
        {"<ul><li></li></ul>", "2/18 • "},
        {"<blockquote>q</blockquote>", "0/15 q"},
        {"<pre>code\n</pre><hr>", "0/0 code:code | 8/0 rule"},
        {"<table><tr><td>a</td> <td>b</td></tr></table>", "0/0 a b"},
        {"a\r\nb<br>c", "0/0 a\nb\nc"},
        {"<img src='mxc://x/y'><img alt='cat'>", "0/0 🖼cat"},
    };
    for (const auto& [html, expected] : cases) {
        EXPECT_EQ(outline(HtmlDocument::fromHtml(html)), expected) << html.toStdString();
    }
}

TEST(HtmlDocument, AnchorsBecomeLinksOrMentions) {
    // A link to a user or room becomes a mention whose target is the bare id, with the event
    // behind it if there is one. An anchor without words shows the room's id or its address, and
    // one without an address is a link with an empty target.
    const struct {
        QString html;
        Role role;
        QString text;
        QString target;
    } cases[] = {
        {"<a href='https://matrix.to/#/@u:example.org'>Ann</a>", Role::mention, "Ann", "@u:example.org"},
        {"<a href='https://matrix.to/#/!r:example.org/$e'></a>", Role::mention, "!r:example.org",
         "!r:example.org/$e"},
        {"<a href='mailto:a@example.org'>mail <b>me</b></a>", Role::link, "mail me", "mailto:a@example.org"},
        {"<a>nowhere</a>", Role::link, "nowhere", ""},
        {"<a href='https://example.org'></a>", Role::link, "https://example.org", "https://example.org"},
    };
    for (const auto& [html, role, text, target] : cases) {
        const HtmlDocument document = HtmlDocument::fromHtml(html);
        ASSERT_EQ(document.blocks.size(), 1) << html.toStdString();
        const HtmlBlock& block = document.blocks.front();
        // Takes the first span of the wanted role, as a block may have others, such as the bold
        // word inside the mail link. That link's span has to cover both words.
        const auto span = std::ranges::find(block.spans, role, &HtmlSpan::role);
        // The span is dereferenced below, so the test must not go on with the end iterator.
        ASSERT_NE(span, block.spans.end()) << html.toStdString();
        // A mention's label does not break, a link's may.
        EXPECT_EQ(block.text.sliced(span->start, span->length).replace(QChar::Nbsp, u' '), text)
            << html.toStdString();
        EXPECT_EQ(span->target, target) << html.toStdString();
    }
}

TEST(HtmlDocument, ASpoilerHidesItsWordsUntilRevealed) {
    const HtmlDocument document =
        HtmlDocument::fromHtml("a <span data-mx-spoiler>hidden <i>words</i></span> b");
    const int end = document.length();
    // The last argument holds the numbers of the revealed spoilers, counted from 0. While hidden,
    // the words leave nothing in their place, so the spaces on either side meet.
    EXPECT_EQ(document.text(0, end, {}), "a  b");
    EXPECT_EQ(document.text(0, end, {0}), "a hidden words b");
}

}  // namespace
}  // namespace ostrel
