#pragma once

#include <deque>

#include <QTextLayout>

#include "features/chat/bubbles/html_document.h"

namespace ostrel {

/// What decides where the letters of a document go.
struct HtmlMetrics {
    QFont font;
    /// Of links and mentions. Qt takes the colour of a range together with its font.
    QColor accent;
    int maxWidth = 0;
    /// A multiple of the font's size.
    qreal lineHeight = 1;

    bool operator==(const HtmlMetrics&) const = default;
};

/// A document broken into lines, as narrow as its content allows. It refers to the document.
class HtmlLayout {
public:
    /// Some whole lines of a block. A long block is laid out in pieces, since Qt's work for each line grows
    /// with the text and the formats around it.
    struct Piece {
        std::size_t block = 0;
        int start = 0;  ///< In the block's text.
        int length = 0;
        int lineCount = 0;
        QRectF rect;
        QTextLayout text;
    };

    struct Box {
        QRectF rect;
        /// Of a code block, with its padding; it may exceed the box.
        qreal contentWidth = 0;
    };

    HtmlLayout(const HtmlDocument& document, HtmlMetrics metrics);

    const HtmlDocument& document() const { return _document; }
    const HtmlMetrics& metrics() const { return _metrics; }
    QSizeF size() const { return _size; }
    const Box& boxOf(std::size_t block) const { return _boxes[block]; }
    /// Deep nesting stops moving to the right where it would leave no room for the text.
    int fittedIndent(int indent) const;
    /// Measured from the top of a line.
    qreal baselineOf(const QFont& font) const;

    auto piecesIn(const QRectF& area) const {
        const auto first =
            std::ranges::lower_bound(_pieces, area.top(), {}, [](const Piece& p) { return p.rect.bottom(); });
        const auto last = std::ranges::upper_bound(first, _pieces.end(), area.bottom(), {},
                                                   [](const Piece& p) { return p.rect.top(); });
        return std::ranges::subrange(first, last);
    }

    /// The spans that reach into `piece`.
    std::span<const HtmlSpan> spansOf(const Piece& piece) const;
    /// Where the block's text from `start` to `end` lies within `piece`: a rectangle for each stretch of a
    /// line.
    QList<QRectF> rectsOf(const Piece& piece, int start, int end) const;
    /// The position in the document that is nearest to `point`. `scrolled` tells how far each code block is.
    int positionAt(QPointF point, const QHash<std::size_t, qreal>& scrolled) const;

private:
    Box layOutBlock(std::size_t index, qreal top);
    QRectF layOutText(std::size_t index, QPointF origin, qreal width);
    void layOutPiece(Piece& piece, qreal width);
    qreal lineHeightOf(const QFont& font) const;
    QFont fontOf(const HtmlBlock& block) const;
    QTextCharFormat formatOf(const HtmlSpan& span) const;

    const HtmlDocument& _document;
    HtmlMetrics _metrics;
    std::vector<Box> _boxes;
    std::deque<Piece> _pieces;
    QSizeF _size{0, 0};
};

}  // namespace ostrel
