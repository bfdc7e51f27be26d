/*
 * Draws the part of a laid-out message that lies in an area, and collects the hotspots, the
 * rectangles that react to the reader. Quote bars and markers come first, then the grounds of code
 * blocks and the rules, then the pieces of text above them. Within a piece the order matters too:
 * grounds of spans, selection, letters and emoji, and last the covers of spoilers, which wipe out
 * all that was drawn beneath. Hotspots are gathered along the way in `hotspots`, which `paintHtml`
 * hands to its caller.
 */
#include "features/chat/bubbles/html/html_painter.h"

#include <QPainter>
#include <QPainterPath>

namespace ostrel {
namespace {

using Piece = HtmlLayout::Piece;
using Role = HtmlSpan::Role;

constexpr qreal kRadiusPx = 12;
constexpr qreal kQuoteBarWidthPx = 3;
/// Each becomes an item, and only a message that is made to stall us has more on one screen.
constexpr std::size_t kMaxHotspots = 200;

// Replaces the colour's own alpha rather than multiplying it.
QColor faded(QColor color, float opacity) {
    color.setAlphaF(opacity);
    return color;
}

// Lives for one call of `paintHtml`, since it holds references to the arguments. That call fills
// the fields by their order, so the two must change together.
class HtmlPainter {
public:
    QPainter& painter;
    const HtmlLayout& layout;
    const QRectF& area;
    const HtmlReaderState& state;
    const AppPalette& palette;
    const QColor& textColor;
    std::vector<HtmlHotspot> hotspots = {};

    void paint() {
        painter.setRenderHint(QPainter::Antialiasing);
        paintQuotesAndMarkers();
        for (std::size_t index = 0; index < layout.boxCount(); ++index) {
            if (isInArea(layout.boxOf(index).rect)) paintBox(index);
        }
        for (const Piece& piece : layout.piecesIn(area)) paintPiece(piece);
    }

private:
    // Compares heights only; a rectangle that merely touches the edge counts as inside.
    bool isInArea(const QRectF& rect) const {
        return rect.bottom() >= area.top() && rect.top() <= area.bottom();
    }
    const HtmlBlock& blockOf(const Piece& piece) const { return layout.document().blocks[piece.block]; }

    void fillRounded(const QRectF& rect, const QColor& color, qreal radius = kRadiusPx) {
        // Half the shorter side is the most a corner can take: a rectangle of 10 by 20 gets a
        // radius of 5. The painter is left without a pen afterwards.
        radius = std::min({radius, rect.width() / 2, rect.height() / 2});
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawRoundedRect(rect, radius, radius);
    }

    void addHotspots(HtmlHotspot hotspot, const QList<QRectF>& rects) {
        for (const QRectF& rect : rects) {
            hotspot.rect = rect;
            if (isInArea(rect) && hotspots.size() < kMaxHotspots) hotspots.push_back(hotspot);
            // Counts the skipped rectangles as well, so that a rectangle keeps its number while
            // the area moves over the message.
            ++hotspot.part;
        }
    }

    void paintQuotesAndMarkers() {
        for (const auto& [indent, first, last] : layout.document().quotes) {
            // The layout may still be under way. A bar waits until the last block of its quote has
            // been begun, because its lower end comes from there.
            if (last >= layout.boxCount()) continue;
            const qreal top = layout.boxOf(first).rect.top();
            const QRectF bar(indent, top, kQuoteBarWidthPx, layout.boxOf(last).rect.bottom() - top);
            // Where `fittedIndent` holds back deeply nested text, the bar would run into it and is
            // left out. At a width of 200 indents stop at 100, so a quote at 105 has its text at
            // 100, left of the bar's end at 108.
            if (isInArea(bar) && indent + kQuoteBarWidthPx < layout.boxOf(first).rect.left()) {
                painter.fillRect(bar & area, faded(palette.accent, 0.6F));
            }
        }
        painter.setPen(textColor);
        painter.setFont(layout.metrics().font);
        for (const auto& [indent, block, text] : layout.document().markers) {
            if (block >= layout.boxCount()) continue;
            const QRectF& box = layout.boxOf(block).rect;
            // When the marker's indent is held back to the same place as its text, no room is left
            // between them.
            if (!isInArea(box) || layout.fittedIndent(indent) == box.left()) continue;
            // A long number grows to the left rather than into its item.
            const qreal x =
                std::min<qreal>(indent, box.left() - painter.fontMetrics().horizontalAdvance(text) - 1);
            // A number 30 wide before an item at 24 starts at 24 - 30 - 1 = -7. `drawText` wants
            // the baseline, hence the offset from the top of the line.
            painter.drawText(QPointF(x, box.top() + layout.baselineOf(painter.font())), text);
        }
    }

    void paintBox(std::size_t index) {
        const HtmlBlock& block = layout.document().blocks[index];
        const auto& [rect, contentWidth] = layout.boxOf(index);
        if (block.kind == HtmlBlock::Kind::rule) {
            painter.fillRect(QRectF(rect.x(), rect.center().y(), rect.width(), 1), palette.surface4);
        } else if (block.kind == HtmlBlock::Kind::code) {
            // Cut to the area, because the rasteriser's coordinates end long before a block of code may.
            const QRectF shown = rect & area.adjusted(0, -2 * kRadiusPx, 0, 2 * kRadiusPx);
            // The cut lies 24 beyond the area, twice the radius, so the rounded corners it makes
            // stay out of sight. For a block from 0 to 5000 and an area from 1000 to 1600, `shown`
            // runs from 976 to 1624 and its upper corners end at 988.
            const QRectF inside = shown.adjusted(1, 1, -1, -1);
            // The border is filled as a ring: to stroke a rounded outline costs Qt twenty times as much.
            QPainterPath ground;
            ground.addRoundedRect(inside, kRadiusPx - 1, kRadiusPx - 1);
            QPainterPath border;
            border.addRoundedRect(shown, kRadiusPx, kRadiusPx);
            // A path fills by the odd-even rule unless told otherwise, so the inner shape becomes
            // a hole and one pixel of border remains.
            border.addPath(ground);
            painter.fillPath(border, palette.surface4);
            painter.fillPath(ground, faded(palette.background, 0.6F));
            addHotspots({.kind = HtmlHotspot::Kind::codeBlock,
                         .position = block.position,
                         .target = block.text,
                         .index = static_cast<int>(index),
                         .contentWidth = contentWidth},
                        {rect});
        }
    }

    void paintPiece(const Piece& piece) {
        const HtmlBlock& block = blockOf(piece);
        painter.save();
        if (block.kind == HtmlBlock::Kind::code) {
            // The clip is set before the shift, so it stays with the box while the text scrolls
            // beneath it. It spares the border, and `restore` ends both before the next piece.
            painter.setClipRect(layout.boxOf(piece.block).rect.adjusted(1, 1, -1, -1));
            painter.translate(-state.scrolledCode.value(piece.block), 0);
        }
        for (const HtmlSpan& span : layout.spansOf(piece)) {
            // A hidden span gets neither ground nor hotspot, so a link under a spoiler offers
            // nothing to tap until it is revealed.
            if (!state.hides(span)) paintBehind(piece, span);
        }
        // The selection counts through the document, a piece through its block: in a block at 40,
        // a selection from 45 to 60 becomes 5 to 20. `rectsOf` cuts that to the piece. `stretchOf`
        // would keep an entry for every range the selection passes through.
        for (const QRectF& rect : layout.rectsOf(piece, state.selectionStart - block.position,
                                                 state.selectionEnd - block.position)) {
            painter.fillRect(rect, faded(palette.accent, 0.4F));
        }
        // Needed again here, because the rounded grounds took the pen away. Links and mentions
        // bring a colour of their own.
        painter.setPen(textColor);
        for (int number = 0; number < piece.lineCount; ++number) {
            const QTextLine line = piece.text.lineAt(number);
            if (!isInArea(line.rect().translated(piece.rect.topLeft()))) continue;
            line.draw(&painter, piece.rect.topLeft());
            drawEmoji(painter, line, piece.rect.topLeft(), piece.emoji, piece.isLeftToRight);
        }
        coverSpoilers(piece);
        painter.restore();
    }

    void paintBehind(const Piece& piece, const HtmlSpan& span) {
        if (span.role == Role::text || span.role == Role::padding) return;
        const HtmlBlock& block = blockOf(piece);
        // A span may reach over several pieces. Each part carries the whole label, but the
        // position where it begins in this piece.
        HtmlHotspot hotspot{.position = block.position + std::max(span.start, piece.start),
                            .label = block.text.sliced(span.start, span.length),
                            .target = span.target};
        // Takes in the padding character on either side: a mention from 10 to 15 asks for 9 to 16.
        const int padding = span.role == Role::mention ? 1 : 0;
        const QList<QRectF>& rects = layout.stretchOf(piece, span.start - padding, span.end() + padding);
        if (span.role == Role::mention) {
            hotspot.kind = HtmlHotspot::Kind::mention;
            hotspot.label.replace(QChar::Nbsp, u' ');
            for (const QRectF& rect : rects)
                fillRounded(rect.adjusted(1, -1, -1, 1), faded(palette.accent, 0.18F));
        } else if (span.role == Role::code) {
            hotspot.kind = HtmlHotspot::Kind::code;
            hotspot.target = hotspot.label;
            for (const QRectF& rect : rects)
                fillRounded(rect.adjusted(-2, 0, 2, 0), faded(palette.text, 0.1F), 4);
        }
        // Links come here without a ground, with the hotspot's kind as it was initialised.
        addHotspots(hotspot, rects);
    }

    // Emoji keep their colours whatever the pen, so a spoiler is drawn like any text and then wiped out.
    void coverSpoilers(const Piece& piece) {
        const auto spans = layout.spansOf(piece);
        for (auto first = spans.begin(); first != spans.end();) {
            // Neighbouring spans with the same number share one cover: a spoiler with a bold word
            // in its middle is three spans, but is hidden as one stretch.
            const auto end = std::find_if(first, spans.end(),
                                          [&](const HtmlSpan& s) { return s.spoiler != first->spoiler; });
            if (state.hides(*first)) {
                const QList<QRectF>& rects = layout.stretchOf(piece, first->start, std::prev(end)->end());
                // This clears the pixels of the target itself, with any selection on them, so the
                // painter needs a surface of its own that can be transparent. The mode has to go
                // back before the cover is filled, or the cover would clear as well.
                painter.setCompositionMode(QPainter::CompositionMode_Clear);
                // Widened to whole units, so that no faint edge of a letter is left around the
                // cover.
                for (const QRectF& rect : rects) painter.fillRect(rect.toAlignedRect(), Qt::transparent);
                painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
                for (const QRectF& rect : rects) fillRounded(rect, palette.textMuted);
                addHotspots({.kind = HtmlHotspot::Kind::spoiler,
                             .position = blockOf(piece).position + std::max(first->start, piece.start),
                             .index = first->spoiler},
                            rects);
            }
            first = end;
        }
    }
};

}  // namespace

// Pen, font and antialiasing stay changed in `painter` afterwards; only the work on a piece is
// enclosed in `save` and `restore`.
std::vector<HtmlHotspot> paintHtml(QPainter& painter, const HtmlLayout& layout, const QRectF& area,
                                   const HtmlReaderState& state, const AppPalette& palette,
                                   const QColor& textColor) {
    HtmlPainter html{painter, layout, area, state, palette, textColor};
    html.paint();
    return std::move(html.hotspots);
}

}  // namespace ostrel
