#pragma once

#include <span>

#include <QGlyphRun>
#include <QTextLayout>

namespace ostrel {

/// A colour emoji of a laid-out text, which is drawn over the stand-in that holds its place.
struct PlacedEmoji {
    int start = 0;  ///< In the laid-out text.
    int length = 0;
    /// With their origin where the emoji's baseline begins.
    QList<QGlyphRun> glyphs;
};

/// A text whose colour emoji are replaced, for the layout, by invisible stand-ins of their width. Qt's font
/// engine decodes a colour emoji's picture whenever it measures the emoji, a tenth of a millisecond each
/// time; a stand-in costs what a letter does, and each emoji is measured once for each size. A stand-in is
/// as long as its emoji and has its direction of writing, so that positions, stretches and the order of a
/// line stay those of the text.
struct EmojiStandIns {
    QString text;
    /// The widths of the stand-ins, which also hide them. They come after any others of the layout.
    QList<QTextLayout::FormatRange> formats;
    std::vector<PlacedEmoji> emoji;

    /// Of `text` set in `font`, laid out with `option`. Without colour emoji, `text` stays as it is.
    static EmojiStandIns of(const QString& text, const QFont& font, const QTextOption& option);
};

/// Has `layout`, whose text holds stand-ins for those of `original`, break lines and place the cursor
/// where `original` would. Call it after `beginLayout`.
void breakAsOriginal(QTextLayout& layout, const QString& original);

/// Draws the emoji of `line`, a line of a layout with `origin`, over their stand-ins. `emoji` is in order.
void drawEmoji(QPainter& painter, const QTextLine& line, QPointF origin, std::span<const PlacedEmoji> emoji,
               bool isLeftToRight);

}  // namespace ostrel
