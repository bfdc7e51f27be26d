#include "features/chat/bubbles/html/emoji_stand_ins.h"

#include <private/qtextengine_p.h>

#include <QFontInfo>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QThreadStorage>

#include "core/theme/assets.h"
#include "core/utils/emoji_runs.h"

namespace ostrel {
namespace {

/// Joins the rest of an emoji's units to its stand-in: it has no width and belongs to the character before
/// it, so the cursor cannot stop inside.
constexpr char16_t kJoiner = 0x034F;
/// A text may bring ever new sequences; beyond this many, those known are forgotten.
constexpr qsizetype kMostRemembered = 4096;

struct Measured {
    qreal width = 0;
    QList<QGlyphRun> glyphs;
};

std::unique_ptr<QTextLayout> laidOutLine(const QString& text, const QFont& font, bool useDesignMetrics) {
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setUseDesignMetrics(useDesignMetrics);
    auto layout = std::make_unique<QTextLayout>(text, font);
    layout->setTextOption(option);
    layout->beginLayout();
    layout->createLine();
    layout->endLayout();
    return layout;
}

Measured measure(const QString& emoji, const QFont& font, bool useDesignMetrics) {
    const auto layout = laidOutLine(emoji, font, useDesignMetrics);
    const QTextLine line = layout->lineAt(0);
    Measured measured{line.horizontalAdvance(), layout->glyphRuns()};
    const QPointF baseline(line.x(), line.y() + line.ascent());
    for (QGlyphRun& run : measured.glyphs) {
        QList<QPointF> positions = run.positions();
        for (QPointF& position : positions) position -= baseline;
        run.setPositions(positions);
    }
    return measured;
}

/// What a thread has measured, with design metrics and without: fonts belong to their thread.
struct Known {
    std::array<QHash<std::pair<QFont, QString>, Measured>, 2> emoji;
    std::array<QHash<std::pair<QFont, char16_t>, qreal>, 2> standIns;
};

Known& known() {
    static QThreadStorage<Known> storage;
    return storage.localData();
}

/// This is where the pictures are decoded, once for each emoji and font.
Measured measuredEmoji(const QString& emoji, const QFont& font, bool useDesignMetrics) {
    auto& cache = known().emoji[useDesignMetrics ? 1 : 0];
    const std::pair key(font, emoji);
    if (const auto found = cache.constFind(key); found != cache.cend()) return *found;
    if (cache.size() >= kMostRemembered) cache.clear();
    return *cache.insert(key, measure(emoji, font, useDesignMetrics));
}

qreal advanceOf(QChar standIn, const QFont& font, bool useDesignMetrics) {
    auto& cache = known().standIns[useDesignMetrics ? 1 : 0];
    const std::pair key(font, standIn.unicode());
    if (const auto found = cache.constFind(key); found != cache.cend()) return *found;
    if (cache.size() >= kMostRemembered) cache.clear();
    return *cache.insert(key, laidOutLine(standIn, font, useDesignMetrics)->lineAt(0).horizontalAdvance());
}

/// A letter of the same direction as the emoji's first character, so that a line is ordered as with the
/// emoji: flags are written from left to right, keycaps as numbers, most emoji take the direction around
/// them.
QChar standInFor(QStringView emoji) {
    const char32_t first = emoji.size() > 1 && emoji[0].isHighSurrogate() && emoji[1].isLowSurrogate()
                               ? QChar::surrogateToUcs4(emoji[0], emoji[1])
                               : emoji[0].unicode();
    switch (QChar::direction(first)) {
        case QChar::DirL: return u'X';
        case QChar::DirEN: return u'0';
        case QChar::DirET: return u'#';
        default: return u'!';
    }
}

bool isRegionalIndicator(const QString& text, qsizetype at) {
    constexpr char32_t kFirst = 0x1F1E6, kLast = 0x1F1FF;
    if (at + 1 >= text.size() || !text[at].isHighSurrogate()) return false;
    const char32_t code = QChar::surrogateToUcs4(text[at], text[at + 1]);
    return code >= kFirst && code <= kLast;
}

/// The font of the stand-ins: that of the text, with nothing that the formats of the text could change.
QFont standInFontOf(const QFont& font) {
    QFont standIn = font;
    standIn.setFamilies({QFontInfo(font).family()});
    standIn.setWeight(QFont::Normal);
    standIn.setItalic(false);
    standIn.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    return standIn;
}

QTextCharFormat standInFormat(const QFont& font, qreal spacing) {
    QTextCharFormat format;
    format.setFont(font, QTextCharFormat::FontPropertiesSpecifiedOnly);
    format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    format.setFontLetterSpacing(spacing);
    format.setForeground(Qt::transparent);
    return format;
}

/// The leftmost point of a placed emoji's stand-in, in a line that holds text written from right to left.
qreal leftOf(const QTextLine& line, const PlacedEmoji& emoji) {
    qreal left = std::numeric_limits<qreal>::max();
    for (const QGlyphRun& run : line.glyphRuns(emoji.start, emoji.length)) {
        for (const QPointF& position : run.positions()) left = std::min(left, position.x());
    }
    return left == std::numeric_limits<qreal>::max() ? line.cursorToX(emoji.start) : left;
}

}  // namespace

EmojiStandIns EmojiStandIns::of(const QString& text, const QFont& font, const QTextOption& option) {
    const QList<TextRun> runs = findEmojiRuns(text);
    EmojiStandIns result{.text = text};
    if (runs.isEmpty()) return result;
    const bool useDesignMetrics = option.useDesignMetrics();
    const QFont emoji = emojiFont().resolve(font);
    const QFont standIn = standInFontOf(font);
    qreal lastSpacing = 0;
    for (const TextRun& run : runs) {
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text.constData() + run.start,
                                      run.length);
        for (qsizetype from = 0, to = graphemes.toNextBoundary(); to > 0;
             from = to, to = graphemes.toNextBoundary()) {
            // Qt parts a flag that follows another emoji into its two letters, which the font joins.
            if (isRegionalIndicator(text, run.start + from) && to - from == 2 && to < run.length &&
                isRegionalIndicator(text, run.start + to))
                to = graphemes.toNextBoundary();
            const int start = run.start + static_cast<int>(from);
            const int length = static_cast<int>(to - from);
            const QString sequence = text.sliced(start, length);
            const Measured measured = measuredEmoji(sequence, emoji, useDesignMetrics);
            const QChar unit = standInFor(sequence);
            const qreal spacing = measured.width - advanceOf(unit, standIn, useDesignMetrics);
            result.text[start] = unit;
            for (int i = start + 1; i < start + length; ++i) result.text[i] = kJoiner;
            auto& formats = result.formats;
            if (!formats.isEmpty() && formats.last().start + formats.last().length == start &&
                spacing == lastSpacing) {
                formats.last().length += length;
            } else {
                formats.append({start, length, standInFormat(standIn, spacing)});
            }
            lastSpacing = spacing;
            result.emoji.push_back({start, length, measured.glyphs});
        }
    }
    return result;
}

void breakAsOriginal(QTextLayout& layout, const QString& original) {
    // Qt finds where lines may break and the cursor may stop once for a layout, and keeps it until the text
    // changes; those of the stand-ins are replaced by those of the emoji.
    const QTextEngine engine(original, layout.font());
    const QCharAttributes* wanted = engine.attributes();
    auto* used = const_cast<QCharAttributes*>(layout.engine()->attributes());
    if (wanted && used && layout.text().size() == original.size()) std::copy_n(wanted, original.size(), used);
}

void drawEmoji(QPainter& painter, const QTextLine& line, QPointF origin, std::span<const PlacedEmoji> emoji,
               bool isLeftToRight) {
    const int end = line.textStart() + line.textLength();
    const qreal baseline = origin.y() + line.y() + line.ascent();
    for (auto placed = std::ranges::lower_bound(emoji, line.textStart(), {}, &PlacedEmoji::start);
         placed != emoji.end() && placed->start < end; ++placed) {
        const qreal x = isLeftToRight ? line.cursorToX(placed->start) : leftOf(line, *placed);
        for (const QGlyphRun& run : placed->glyphs) painter.drawGlyphRun({origin.x() + x, baseline}, run);
    }
}

}  // namespace ostrel
