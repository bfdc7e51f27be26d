/*
 * Breaks a document into positioned lines and answers where text lies and which text lies at a
 * point. The constructor does all the layout: it stacks the blocks from top to bottom, and each
 * text or code block is split into pieces with a `QTextLayout` of their own. The pieces are stored
 * in that same order, which the binary search of `piecesIn` depends on. Offsets come in three
 * kinds, within a piece, a block or the document, and the queries convert between them. The
 * document is held by reference, so it must outlive the layout and stay unchanged.
 */
#include "features/chat/bubbles/html_layout.h"

#include <QFontMetricsF>
#include <QGlyphRun>

#include "core/theme/assets.h"
#include "core/widgets/emoji_text.h"

namespace ostrel {
namespace {

using Kind = HtmlBlock::Kind;
using Role = HtmlSpan::Role;

// In UTF-16 units. It is a target and no limit: a piece of code runs on to the end of its line.
constexpr int kPieceLength = 1000;
constexpr int kNarrowestTextPx = 120;
constexpr qreal kRuleHeightPx = 16;
constexpr qreal kPillPaddingPx = 8;
constexpr QMarginsF kCodePadding(13, 13, 45, 13);

/// Where the piece that begins at `start` ends at the latest. A line of code is never broken.
int pieceEnd(const HtmlBlock& block, int start) {
    const int size = static_cast<int>(block.text.size());
    const int end = start + kPieceLength;
    if (end >= size) return size;
    // Moves the cut by one where it would split a surrogate pair: if the unit at 1000 is a low
    // surrogate, the piece ends at 1001.
    if (block.kind != Kind::code) return block.text[end].isLowSurrogate() ? end + 1 : end;
    const int lineBreak = static_cast<int>(block.text.indexOf(u'\n', end));
    // The line break belongs to the piece that it ends. With the next break at 1200, the piece
    // ends at 1201.
    return lineBreak < 0 ? size : lineBreak + 1;
}

}  // namespace

HtmlLayout::HtmlLayout(const HtmlDocument& document, HtmlMetrics metrics)
    : _document(document), _metrics(std::move(metrics)) {
    _boxes.reserve(document.blocks.size());
    for (std::size_t index = 0; index < document.blocks.size(); ++index) {
        const QRectF& rect =
            _boxes.emplace_back(layOutBlock(index, _size.height() + document.blocks[index].gapAbove)).rect;
        // Rounded up to whole pixels, also because the next block's top is reckoned from this
        // height.
        _size = {std::max(_size.width(), std::ceil(rect.right())), std::ceil(rect.bottom())};
    }
}

int HtmlLayout::fittedIndent(int indent) const {
    // At a `maxWidth` of 400 the indent stops at 280, which leaves 120 for the text. At 200 it
    // stops at 100, since half the width is more than the 80 that would leave 120.
    return std::min(indent, std::max(_metrics.maxWidth - kNarrowestTextPx, _metrics.maxWidth / 2));
}

// A text block is as narrow as its lines, while rules and code blocks take the full width that is
// left beside the indent.
HtmlLayout::Box HtmlLayout::layOutBlock(std::size_t index, qreal top) {
    const HtmlBlock& block = _document.blocks[index];
    const QPointF origin(fittedIndent(block.indent), top);
    const qreal width = _metrics.maxWidth - origin.x();
    switch (block.kind) {
        case Kind::text: return {layOutText(index, origin, width)};
        case Kind::rule: return {{origin, QSizeF(width, kRuleHeightPx)}};
        case Kind::code: break;
    }
    // The text is laid out inside the padding, which is then added around it. A longest line of
    // 600 gives a content width of 13 + 600 + 45 = 658, whatever the width of the box.
    const QRectF content = layOutText(index, origin + QPointF(kCodePadding.left(), kCodePadding.top()), width)
                               .marginsAdded(kCodePadding);
    return {{origin, QSizeF(width, content.height())}, content.width()};
}

QRectF HtmlLayout::layOutText(std::size_t index, QPointF origin, qreal width) {
    const HtmlBlock& block = _document.blocks[index];
    QRectF bounds(origin, QSizeF(0, 0));
    int start = 0;
    // Runs at least once, so that an empty block still gets a piece and the height of a line.
    do {
        // A deque builds the piece in place and does not move it later, which matters because a
        // `QTextLayout` can be neither copied nor moved.
        Piece& piece = _pieces.emplace_back();
        piece.block = index;
        piece.start = start;
        piece.length = pieceEnd(block, start) - start;
        piece.rect.moveTopLeft(bounds.bottomLeft());
        layOutPiece(piece, width);
        bounds.setSize({std::max(bounds.width(), piece.rect.width()), bounds.height() + piece.rect.height()});
        // `layOutPiece` may have shortened the piece, so the length is read again after the call.
        start += piece.length;
    } while (start < block.text.size());
    return bounds;
}

void HtmlLayout::layOutPiece(Piece& piece, qreal width) {
    const HtmlBlock& block = _document.blocks[piece.block];
    // `QTextLayout` breaks lines at the separator and not at "\n". One character replaces one, so
    // offsets stay valid.
    const QString text = block.text.sliced(piece.start, piece.length).replace(u'\n', QChar::LineSeparator);
    QList<QTextLayout::FormatRange> formats;
    for (const HtmlSpan& span : spansOf(piece)) {
        // Clipped to the piece and counted from its start: for a piece that starts at 990, a span
        // from 980 to 1000 becomes 0 to 10.
        const int start = std::max(span.start - piece.start, 0);
        const int end = std::min(span.end() - piece.start, piece.length);
        if (const QTextCharFormat format = formatOf(span); !format.isEmpty())
            formats.append({start, end - start, format});
    }
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(block.kind == Kind::code ? QTextOption::NoWrap
                                                : QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    option.setTabStopDistance(2 * _metrics.font.pixelSize());

    QTextLayout& layout = piece.text;
    layout.setCacheEnabled(true);
    layout.setFont(fontOf(block));
    layout.setText(text);
    layout.setTextOption(option);
    layout.setFormats(formats + emojiFormats(text));
    const qreal height = lineHeightOf(layout.font());
    const qreal baseline = baselineOf(layout.font());
    layout.beginLayout();
    // Worked out before the loop, which may shorten `piece.length`.
    const bool goesOn = piece.start + piece.length < block.text.size();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // The last line may have been cut short, so the next piece begins with it.
        if (goesOn && piece.lineCount > 0 && line.textStart() + line.textLength() >= text.size() &&
            !text.endsWith(QChar::LineSeparator)) {
            // If the last line of a 1000 long piece starts at 960, the piece shrinks to 960 and
            // the next one lays that line out in full. A piece's first line is kept even if cut;
            // otherwise the length would be 0 and `layOutText` would not get on.
            piece.length = line.textStart();
            break;
        }
        // After a final separator Qt adds an empty line. The next piece supplies that line, so it
        // is kept only at the end of the block. The dropped line stays in the `QTextLayout`, so go
        // by `lineCount` and not by Qt's own count.
        if (goesOn && line.textLength() == 0) break;
        // Aligns baselines and not tops, so that a fallback font with another ascent does not
        // shift its line. With a baseline of 15, a line with an ascent of 12 is placed 3 down, and
        // one with 18 is placed 3 up.
        line.setPosition({0, piece.rect.height() + baseline - line.ascent()});
        piece.rect.setSize(
            {std::max(piece.rect.width(), line.naturalTextWidth()), piece.rect.height() + height});
        ++piece.lineCount;
    }
    layout.endLayout();
}

// The font must be sized in pixels, since `pixelSize` is -1 for one sized in points. A factor of
// 1.4 at 15 px gives 21.
qreal HtmlLayout::lineHeightOf(const QFont& font) const {
    return std::round(_metrics.lineHeight * font.pixelSize());
}

qreal HtmlLayout::baselineOf(const QFont& font) const {
    const QFontMetricsF metrics(font);
    // Splits the spare height evenly above and below the letters. With a line of 20, a font height
    // of 17 and an ascent of 13, this is 1.5 + 13, rounded to 15.
    return std::round((lineHeightOf(font) - metrics.height()) / 2 + metrics.ascent());
}

QFont HtmlLayout::fontOf(const HtmlBlock& block) const {
    QFont font = _metrics.font;
    if (block.kind == Kind::code) {
        font.setFamilies(codeFontFamilies());
        font.setPixelSize(font.pixelSize() - 1);
    } else if (block.fontScale != 1) {
        font.setPixelSize(qRound(font.pixelSize() * block.fontScale));
    }
    return font;
}

QTextCharFormat HtmlLayout::formatOf(const HtmlSpan& span) const {
    QTextCharFormat format;
    if (span.isBold) format.setFontWeight(QFont::Bold);
    if (span.isItalic) format.setFontItalic(true);
    if (span.isUnderlined) format.setFontUnderline(true);
    if (span.isStruck) format.setFontStrikeOut(true);
    // Comes after the flags, so a mention is demi-bold even within bold text.
    switch (span.role) {
        case Role::text: break;
        case Role::code: format.setFontFamilies(codeFontFamilies()); break;
        case Role::link: {
            QColor underline = _metrics.accent;
            underline.setAlphaF(0.5F);
            format.setForeground(_metrics.accent);
            format.setFontUnderline(true);
            format.setUnderlineColor(underline);
            break;
        }
        case Role::mention:
            format.setForeground(_metrics.accent);
            format.setFontWeight(QFont::DemiBold);
            break;
        case Role::padding:
            format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            // Makes up the difference between a no-break space and the wanted padding: a space 4
            // wide gets 4 more, one 10 wide gets 2 less.
            format.setFontLetterSpacing(kPillPaddingPx -
                                        QFontMetricsF(_metrics.font).horizontalAdvance(QChar::Nbsp));
            break;
    }
    return format;
}

// Both searches need the spans in order and without overlap. Ranges are half-open: for a piece
// from 1000 to 1960, a span that ends at 1000 or starts at 1960 is left out.
std::span<const HtmlSpan> HtmlLayout::spansOf(const Piece& piece) const {
    const std::vector<HtmlSpan>& spans = _document.blocks[piece.block].spans;
    const auto first = std::ranges::upper_bound(spans, piece.start, {}, &HtmlSpan::end);
    return {first,
            std::ranges::lower_bound(first, spans.end(), piece.start + piece.length, {}, &HtmlSpan::start)};
}

QList<QRectF> HtmlLayout::rectsOf(const Piece& piece, int start, int end) const {
    start = std::max(start - piece.start, 0);
    end = std::min(end - piece.start, piece.length);
    QList<QRectF> rects;
    for (int number = 0; number < piece.lineCount && start < end; ++number) {
        const QTextLine line = piece.text.lineAt(number);
        const int count = std::min(end, line.textStart() + line.textLength()) - start;
        if (count <= 0) continue;
        // A range can fall apart where directions of writing meet, so the glyphs are asked and not its two
        // ends.
        QList<QRectF> runs;
        for (const QGlyphRun& run : line.glyphRuns(start, count)) {
            const QRectF bounds = run.boundingRect();
            // Height and top are the line's and not the glyphs', so runs of one line match and can
            // be joined.
            runs.append(
                QRectF(bounds.x(), line.y(), bounds.width(), line.height()).translated(piece.rect.topLeft()));
        }
        std::ranges::sort(runs, {}, &QRectF::left);
        for (const QRectF& run : runs) {
            // An equal top means the same line. A gap of less than a pixel is bridged, so that
            // neighbouring runs give one rectangle.
            const bool joins =
                !rects.isEmpty() && rects.last().top() == run.top() && run.left() < rects.last().right() + 1;
            joins ? void(rects.last() |= run) : rects.append(run);
        }
        start += count;
    }
    return rects;
}

int HtmlLayout::positionAt(QPointF point, const QHash<std::size_t, qreal>& scrolled) const {
    if (point.y() < 0) return 0;
    // Reaches from the point down past the end, so the first piece found is the one at that height
    // or, in a gap, the next below. `piecesIn` ignores the horizontal extent.
    const auto below = piecesIn({point, QSizeF(0, _size.height())});
    if (below.empty()) return _document.length();
    const Piece& piece = below.front();
    point += QPointF(scrolled.value(piece.block), 0) - piece.rect.topLeft();
    int number = 0;
    while (number + 1 < piece.lineCount && piece.text.lineAt(number + 1).y() <= point.y()) ++number;
    // `xToCursor` counts within the piece. In a block at 200, a piece that starts at 960 and a
    // cursor at 12 give 1172.
    return _document.blocks[piece.block].position + piece.start +
           piece.text.lineAt(number).xToCursor(point.x());
}

}  // namespace ostrel
