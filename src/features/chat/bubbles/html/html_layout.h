#pragma once

#include <deque>
#include <optional>

#include <QTextLayout>

#include "base/clock.h"
#include "features/chat/bubbles/html/emoji_stand_ins.h"
#include "features/chat/bubbles/html/html_document.h"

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
        /// No part of it is written from right to left.
        bool isLeftToRight = true;
        /// What `text` lays out as stand-ins, in order: see `drawEmoji`.
        std::vector<PlacedEmoji> emoji = {};
        /// What `stretchOf` has been asked.
        mutable QHash<std::pair<int, int>, QList<QRectF>> stretches = {};
    };

    struct Box {
        QRectF rect;
        /// Of a code block, with its padding; it may exceed the box.
        qreal contentWidth = 0;
    };

    /// Lays out nothing yet: see `layOutFor`.
    HtmlLayout(const HtmlDocument& document, HtmlMetrics metrics);

    /// Lays out more pieces, until the whole document is done or `budget` is spent; true once it is done. A
    /// long text takes several turns, so that it never holds the window for long; what is done is valid.
    bool layOutFor(Duration budget);
    bool isComplete() const { return !_open && _boxes.size() == _document.blocks.size(); }

    const HtmlDocument& document() const { return _document; }
    const HtmlMetrics& metrics() const { return _metrics; }
    QSizeF size() const { return _size; }
    /// Of the blocks that have been laid out, or begun.
    std::size_t boxCount() const { return _boxes.size(); }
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
    /// `rectsOf`, remembered: for what is drawn on every paint, such as the ground of inline code.
    const QList<QRectF>& stretchOf(const Piece& piece, int start, int end) const;
    /// The position in the document that is nearest to `point`. `scrolled` tells how far each code block is.
    int positionAt(QPointF point, const QHash<std::size_t, qreal>& scrolled) const;

private:
    /// The block whose pieces are being laid out.
    struct OpenBlock {
        qreal width = 0;
        /// Of the text, which lies within the padding in code.
        QRectF text;
        int start = 0;
        /// The last piece, when it ended within a line of code.
        std::optional<QRectF> besideLast;
    };

    void layOutNextPiece();
    void closeBlock();
    /// False, having laid out nothing, when the piece `mayGrow`, its text does not fill its first line and
    /// the block goes on.
    bool layOutPiece(Piece& piece, qreal width, bool mayGrow);
    qreal lineHeightOf(const QFont& font) const;
    QFont fontOf(const HtmlBlock& block) const;
    QTextCharFormat formatOf(const HtmlSpan& span) const;

    const HtmlDocument& _document;
    HtmlMetrics _metrics;
    std::vector<Box> _boxes;
    std::deque<Piece> _pieces;
    std::optional<OpenBlock> _open;
    QSizeF _size{0, 0};
};

}  // namespace ostrel
