#include "features/chat/bubbles/html/emoji_stand_ins.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTextBoundaryFinder>

#include "core/theme/assets.h"
#include "core/utils/emoji_runs.h"

namespace ostrel {
namespace {

constexpr qreal kWidthPx = 230;
constexpr qreal kLineHeightPx = 24;
constexpr qreal kBaselinePx = 18;

QFont textFont() {
    QFont font("Inter");
    font.setPixelSize(15);
    return font;
}

QTextOption wrapping() {
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    return option;
}

/// How the text widgets set emoji in colour.
QList<QTextLayout::FormatRange> emojiFormats(const QString& text) {
    QTextCharFormat format;
    // Takes over just the properties that emojiFont() sets, so the others still come from the font
    // of the layout.
    format.setFont(emojiFont(), QTextCharFormat::FontPropertiesSpecifiedOnly);
    QList<QTextLayout::FormatRange> formats;
    for (const TextRun& run : findEmojiRuns(text)) formats.append({run.start, run.length, format});
    return formats;
}

/// As Qt lays it out with the emoji themselves, or with their stand-ins.
struct Laid {
    explicit Laid(const QString& text, bool withStandIns) {
        const EmojiStandIns standIns = EmojiStandIns::of(text, textFont(), wrapping());
        // Keeps the shaped text after endLayout(), for the cursor queries and the drawing that
        // follow.
        layout.setCacheEnabled(true);
        layout.setFont(textFont());
        layout.setText(withStandIns ? standIns.text : text);
        layout.setTextOption(wrapping());
        layout.setFormats(withStandIns ? standIns.formats : emojiFormats(text));
        layout.beginLayout();
        // Belongs between beginLayout() and the first createLine(), because lines are broken as
        // soon as they are made and given a width.
        if (withStandIns) breakAsOriginal(layout, text);
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // Setting the width is what fills the line, so its ascent is known from here on.
            // lineCount() already includes this line: the first baseline is at 24 + 18 = 42.
            line.setLineWidth(kWidthPx);
            // On a baseline of its own, as a message places its lines.
            line.setPosition({0, layout.lineCount() * kLineHeightPx + kBaselinePx - line.ascent()});
        }
        layout.endLayout();
        if (withStandIns) emoji = standIns.emoji;
    }

    QImage painted() const {
        // One line height more than there are lines, since the first line starts one down. With 3
        // lines the image is 96 high and the last baseline is at 90.
        QImage image(QSize(kWidthPx, (layout.lineCount() + 1) * kLineHeightPx),
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        for (int number = 0; number < layout.lineCount(); ++number) {
            layout.lineAt(number).draw(&painter, {});
            drawEmoji(painter, layout.lineAt(number), {}, emoji, !layout.text().isRightToLeft());
        }
        return image;
    }

    QTextLayout layout;
    std::vector<PlacedEmoji> emoji;
};

// An unbroken run of emoji, emoji joined to letters and to each other, keycaps and flags with a
// combining mark behind one, and right-to-left text with emoji between its words.
const QStringList kTexts = {
    QString("😀").repeated(40),
    QString("ab😀 cd😀😀👩🏽‍💻 ").repeated(12),
    QString("1️⃣❤️ a🇩🇪\u0301 ✌🏿#️⃣").repeated(12),
    QString("שלום 😀🇩🇪 עולם 1️⃣2️⃣ ").repeated(8),
};

TEST(EmojiStandIns, BreakMeasureAndOrderLinesAsTheEmojiDo) {
    for (const QString& text : kTexts) {
        SCOPED_TRACE(text.left(12).toStdString());
        const Laid emoji(text, false);
        const Laid standIns(text, true);
        // Equal length is what lets a position in one text stand for the same position in the
        // other, as the checks below assume.
        EXPECT_EQ(standIns.layout.text().size(), text.size());
        EXPECT_FALSE(standIns.emoji.empty());
        // Stops the test, because the loop asks both layouts for the same line numbers.
        ASSERT_EQ(standIns.layout.lineCount(), emoji.layout.lineCount());
        for (int number = 0; number < emoji.layout.lineCount(); ++number) {
            const QTextLine expected = emoji.layout.lineAt(number);
            const QTextLine line = standIns.layout.lineAt(number);
            ASSERT_EQ(line.textStart(), expected.textStart()) << number;
            EXPECT_NEAR(line.naturalTextWidth(), expected.naturalTextWidth(), 1) << number;
        }
        // The cursor stops where it would, and but for the middle of a flag, where Qt stops too, at the same
        // place.
        const auto isInside = [&](int at) {
            // Both ends are left out: for an emoji at 4 of length 4, positions 5 to 7 are inside.
            return std::ranges::any_of(standIns.emoji, [&](const PlacedEmoji& e) {
                return at > e.start && at < e.start + e.length;
            });
        };
        for (int at = 0; at < text.size(); ++at) {
            // Whether the cursor may stop is compared at every position, even inside an emoji.
            // Where it stops is compared further down, for the valid positions outside.
            ASSERT_EQ(standIns.layout.isValidCursorPosition(at), emoji.layout.isValidCursorPosition(at))
                << at;
            if (!emoji.layout.isValidCursorPosition(at) || isInside(at)) continue;
            EXPECT_NEAR(standIns.layout.lineForTextPosition(at).cursorToX(at),
                        emoji.layout.lineForTextPosition(at).cursorToX(at), 1)
                << at;
        }
    }
}

TEST(EmojiStandIns, AreDrawnAsTheEmojiAre) {
    for (const QString& text : kTexts) {
        SCOPED_TRACE(text.left(12).toStdString());
        const QImage expected = Laid(text, false).painted();
        const QImage painted = Laid(text, true).painted();
        // The loops take their bounds from the expected image and read both at the same
        // coordinates.
        ASSERT_EQ(painted.size(), expected.size());
        int colourful = 0, different = 0;
        for (int y = 0; y < expected.height(); ++y) {
            for (int x = 0; x < expected.width(); ++x) {
                const QColor want = expected.pixelColor(x, y), got = painted.pixelColor(x, y);
                // Counts strongly coloured pixels of the expected image. Without this, two images
                // that both lack their emoji would pass as equal.
                colourful += want.hsvSaturation() > 100 ? 1 : 0;
                const int distance = std::abs(want.red() - got.red()) + std::abs(want.green() - got.green()) +
                                     std::abs(want.blue() - got.blue());
                // The distance is the sum over three channels, up to 765. A shift of 20 in each
                // makes 60 and is still accepted, which leaves room for differences in smoothing.
                different += distance > 60 ? 1 : 0;
            }
        }
        EXPECT_GT(colourful, 1000);
        // Less than half a percent may differ: of 230 by 96 pixels, fewer than 110.
        EXPECT_LT(different, expected.width() * expected.height() / 200);
    }
}

TEST(EmojiStandIns, LeaveATextWithoutEmojiAsItIs) {
    // The sign, the arrow and the digits can all be part of emoji, but are plain text when they
    // stand alone like this.
    const EmojiStandIns none = EmojiStandIns::of("plain © text ↔ 12", textFont(), wrapping());
    EXPECT_EQ(none.text, "plain © text ↔ 12");
    EXPECT_TRUE(none.formats.isEmpty());
    EXPECT_TRUE(none.emoji.empty());
}

}  // namespace
}  // namespace ostrel
