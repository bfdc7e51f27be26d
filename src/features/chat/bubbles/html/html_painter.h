#pragma once

#include "core/theme/palette.h"
#include "features/chat/bubbles/html/html_layout.h"

class QPainter;

namespace ostrel {

/// What the reader has done to a document.
struct HtmlReaderState {
    QSet<int> revealedSpoilers;
    /// How far each code block is scrolled to the right.
    QHash<std::size_t, qreal> scrolledCode;
    int selectionStart = 0;
    int selectionEnd = 0;

    bool hides(const HtmlSpan& span) const {
        return span.spoiler != HtmlSpan::kNoSpoiler && !revealedSpoilers.contains(span.spoiler);
    }
};

/// A part of a document that answers to a click. One that runs over several lines has a hotspot on each.
struct HtmlHotspot {
    Q_GADGET
    QML_VALUE_TYPE(htmlHotspot)
    Q_PROPERTY(QRectF rect MEMBER rect CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(qreal contentWidth MEMBER contentWidth CONSTANT)
    Q_PROPERTY(bool isSpoiler READ isSpoiler CONSTANT)
    Q_PROPERTY(bool isCodeBlock READ isCodeBlock CONSTANT)
    Q_PROPERTY(bool isContinuation READ isContinuation CONSTANT)
    Q_PROPERTY(int generation MEMBER generation CONSTANT)

public:
    enum class Kind { link, mention, code, spoiler, codeBlock };

    Kind kind = Kind::link;
    int position = 0;  ///< In the document.
    int part = 0;      ///< Counts the rectangles of one span.
    QRectF rect;
    QString label;
    QString target;  ///< The address, the Matrix id or the code.
    int index = 0;   ///< Of the spoiler or the block.
    qreal contentWidth = 0;
    /// Of the layout that it belongs to: see `HtmlView::hotspotGeneration`.
    int generation = 0;

    /// What stays the same while the text is painted again: hundreds of hotspots are compared by it.
    struct Key {
        Kind kind;
        int position;
        int part;

        bool operator==(const Key&) const = default;
        friend std::size_t qHash(const Key& key, std::size_t seed = 0) {
            return qHashMulti(seed, static_cast<int>(key.kind), key.position, key.part);
        }
    };

    Key key() const { return {kind, position, part}; }
    bool isSpoiler() const { return kind == Kind::spoiler; }
    bool isCodeBlock() const { return kind == Kind::codeBlock; }
    bool isContinuation() const { return part > 0; }
    bool operator==(const HtmlHotspot&) const = default;
};

/// Draws the part of `layout` that lies in `area` on a transparent ground, and returns its hotspots.
std::vector<HtmlHotspot> paintHtml(QPainter& painter, const HtmlLayout& layout, const QRectF& area,
                                   const HtmlReaderState& state, const AppPalette& palette,
                                   const QColor& textColor);

}  // namespace ostrel
