#pragma once

#include <QSet>

#include "features/chat/bubbles/html/html_parser.h"

namespace ostrel {

/// A stretch of a block's text that looks and acts the same throughout.
struct HtmlSpan {
    enum class Role {
        text,
        link,     ///< `target` is an address that may be opened.
        mention,  ///< `target` is a Matrix id, perhaps with "/" and an event id.
        padding,  ///< The room on either side of a mention, inside its pill.
        code,
    };
    static constexpr int kNoSpoiler = -1;

    int start = 0;
    int length = 0;
    Role role = Role::text;
    QString target;
    bool isBold = false;
    bool isItalic = false;
    bool isUnderlined = false;
    bool isStruck = false;
    /// Spoilers are numbered through the document.
    int spoiler = kNoSpoiler;

    int end() const { return start + length; }
};

struct HtmlBlock {
    enum class Kind { text, code, rule };

    Kind kind = Kind::text;
    QString text;
    std::vector<HtmlSpan> spans;  ///< In order, and without gaps.
    qreal fontScale = 1;
    int indent = 0;
    int gapAbove = 0;
    /// Where the text starts in the whole document, whose blocks are joined by line breaks.
    int position = 0;
};

/// A message as a flat column of blocks: what is shown, before any font has a say. Distances are in pixels.
struct HtmlDocument {
    /// The bar beside the blocks from `first` to `last`.
    struct Quote {
        int indent = 0;
        std::size_t first = 0;
        std::size_t last = 0;
    };
    /// The bullet or number beside the first line of a block.
    struct Marker {
        int indent = 0;
        std::size_t block = 0;
        QString text;
    };

    std::vector<HtmlBlock> blocks;
    std::vector<Quote> quotes;
    std::vector<Marker> markers;

    /// Shows the supported elements; of all others only the text. Written-out addresses become links.
    static HtmlDocument fromHtml(const QString& html);
    static HtmlDocument fromPlainText(const QString& text);

    int length() const;
    /// The text between two positions, as it reads; spoilers that are not `revealed` are left out.
    QString text(int from, int to, const QSet<int>& revealed) const;
};

}  // namespace ostrel
