/*
 * Checks the geometry of laid-out messages: sizes, block boxes, pieces of lines and the way back
 * from a point to a position in the text. Layout can be done in turns of limited time, and
 * laidOut() repeats them until the document is finished. Expected sizes are worked out from font
 * metrics and the line height factor, so the tests don't depend on a certain font.
 */
#include "features/chat/bubbles/html/html_layout.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QtMath>

#include "core/theme/assets.h"

namespace ostrel {
namespace {

// Top and bottom together: a click on the first line of code has to go half of this below the top
// of the box.
constexpr qreal kCodePaddingPx = 26;

HtmlMetrics metrics() {
    QFont font;
    font.setPixelSize(15);
    return {font, Qt::blue, 400, 1.35};
}

HtmlLayout laidOut(const HtmlDocument& document, Duration turn, int* turns = nullptr) {
    HtmlLayout layout(document, metrics());
    // Counts the turns that ended unfinished, and leaves turns untouched if the first one is
    // enough. Even a turn of 0ms has to get something done, or this would never end.
    for (int count = 1; !layout.layOutFor(turn); ++count) {
        if (turns) *turns = count;
    }
    return layout;
}

TEST(HtmlLayout, ALongTextLaidOutInTurnsEndsAsIfAtOnce) {
    const QString longLine = QString("x").repeated(5000);
    const HtmlDocument document = HtmlDocument::fromHtml(
        "<p>" + QString("word 🎉 ").repeated(2000) + "</p><pre>" + longLine + "\nend</pre><hr><p>last</p>");
    int turns = 0;
    const HtmlLayout inTurns = laidOut(document, 0ms, &turns);
    const HtmlLayout atOnce = laidOut(document, 1h);
    // Makes sure that the work was really split up, as otherwise the comparison would say nothing.
    EXPECT_GT(turns, 20);
    EXPECT_EQ(inTurns.size(), atOnce.size());
    for (std::size_t block = 0; block < document.blocks.size(); ++block)
        EXPECT_EQ(inTurns.boxOf(block).rect, atOnce.boxOf(block).rect) << block;

    // The line of code is longer than a piece, but stays one line, and each part of it answers to a click.
    const auto& [code, contentWidth] = atOnce.boxOf(1);
    const qreal lineHeight = std::round(1.35 * 14);  // code is a pixel smaller
    // Two lines of round(18.9) = 19 and the padding: 64. Had the long line been wrapped, the box
    // would be higher.
    EXPECT_EQ(code.height(), 2 * lineHeight + kCodePaddingPx);
    EXPECT_GT(contentWidth, 4 * metrics().maxWidth);
    // Half the padding and one pixel more is inside the first line. Half the width should then hit
    // about letter 2500, give or take 250.
    const int middle = atOnce.positionAt({contentWidth / 2, code.top() + kCodePaddingPx / 2 + 1}, {});
    EXPECT_NEAR(middle - document.blocks[1].position, longLine.size() / 2, longLine.size() / 20);
}

TEST(HtmlLayout, LinesOfEmojiAreAsFullAsTheWidthAllows) {
    QFont font = emojiFont();
    // The advance has to be measured at the size that the layout uses.
    font.setPixelSize(metrics().font.pixelSize());
    const qreal lineHeight = std::round(1.35 * 15);
    for (const QString& emoji : {QString("😀"), QString("👩🏽‍💻"), QString("1️⃣")}) {
        const int count = 3000;
        const HtmlLayout layout = laidOut(HtmlDocument::fromPlainText(emoji.repeated(count)), 1h);
        const int perLine = qFloor(metrics().maxWidth / QFontMetricsF(font).horizontalAdvance(emoji));
        // With an advance of 18, for example, 22 fit into 400, and 3000 take 137 lines of 20, or
        // 2740. The division has to be done in double, or the last, partly filled line would be
        // lost before rounding up.
        EXPECT_NEAR(layout.size().height(), std::ceil(double(count) / perLine) * lineHeight, lineHeight)
            << emoji.toStdString();
    }
}

TEST(HtmlLayout, AStretchOfALineIsWhereItsLettersAreInEitherDirection) {
    const QFontMetricsF letters(metrics().font);
    for (const QString& before : {QString("hello "), QString("שלום ")}) {
        const HtmlDocument document = HtmlDocument::fromHtml(before + "<code>world</code> " + before);
        const HtmlLayout layout = laidOut(document, 1h);
        const HtmlLayout::Piece& piece = layout.piecesIn({0, 0, 400, 100}).front();
        // Span 0 is the text before the code, so the code is span 1.
        const HtmlSpan& code = document.blocks[0].spans[1];
        const QList<QRectF> rects = layout.rectsOf(piece, code.start, code.end());
        ASSERT_EQ(rects.size(), 1) << before.toStdString();
        // Inline code is measured at the full text size, unlike the block of code above, which is
        // a pixel smaller.
        QFont monospace = metrics().font;
        monospace.setFamilies(codeFontFamilies());
        EXPECT_NEAR(rects[0].width(), QFontMetricsF(monospace).horizontalAdvance("world"), 1);
        // Beside the first word, on one side or the other.
        const qreal wordWidth = letters.horizontalAdvance(before);
        // In left-to-right text the code starts one word from the left edge, in right-to-left text
        // it ends one word from the right edge of the piece. The smaller distance is the one that
        // applies.
        const qreal gap = std::min(std::abs(rects[0].left() - wordWidth),
                                   std::abs(piece.rect.right() - wordWidth - rects[0].right()));
        EXPECT_LT(gap, 2) << before.toStdString();
    }
}

}  // namespace
}  // namespace ostrel
