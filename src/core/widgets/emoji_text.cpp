#include "core/widgets/emoji_text.h"

#include <private/qquickitem_p.h>
#include <private/qquicktext_p_p.h>

#include <functional>

#include <QTextBoundaryFinder>

#include "core/theme/assets.h"
#include "core/utils/emoji_runs.h"

namespace ostrel {
namespace {

constexpr float kHighlightTintOpacity = 0.14F;
/// More than a line of any window can show. Qt shapes the whole of an elided text to find where to cut it,
/// which for a long message holds the window.
constexpr int kMostUnitsPerLine = 1000;
constexpr int kMostCutLines = 100;
/// Emoji beyond those that the lines can hold side by side, for the one that the ellipsis replaces and the
/// rounding of widths.
constexpr int kSpareEmoji = 2;

/// How wide an emoji of the colour font is drawn at this size, remembered for each size. All of them are as
/// wide as its widest glyph, which its metrics state: measuring an emoji would decode its picture.
qreal emojiWidth(int pixelSize) {
    static QHash<int, qreal> widths;
    if (const auto known = widths.constFind(pixelSize); known != widths.cend()) return *known;
    QFont font = emojiFont();
    font.setPixelSize(pixelSize);
    return widths[pixelSize] = QFontMetricsF(font).maxWidth();
}

/// Where the emoji of `text` alone take more than `width`, or the end of the text. Emoji are measured only
/// when there are some.
qsizetype endOfEmojiThatFit(const QString& text, qreal width, const std::function<qreal()>& emojiWidth) {
    const QList<TextRun> runs = findEmojiRuns(text);
    if (runs.isEmpty()) return text.size();
    const qsizetype most = static_cast<qsizetype>(width / emojiWidth()) + kSpareEmoji;
    qsizetype count = 0;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    for (const TextRun& run : runs) {
        graphemes.setPosition(run.start);
        while (graphemes.position() < run.start + run.length) {
            if (++count > most) return graphemes.position();
            if (graphemes.toNextBoundary() < 0) return text.size();
        }
    }
    return text.size();
}

}  // namespace

QList<QTextLayout::FormatRange> emojiFormats(const QString& text) {
    QList<QTextLayout::FormatRange> formats;
    for (const TextRun& run : findEmojiRuns(text)) {
        QTextCharFormat format;
        format.setFont(emojiFont(), QTextCharFormat::FontPropertiesSpecifiedOnly);
        formats.append({run.start, run.length, format});
    }
    return formats;
}

EmojiText::EmojiText(QQuickItem* parent) : QQuickText(parent) {
    setTextFormat(PlainText);
    connect(this, &EmojiText::highlightsChanged, this, &EmojiText::applyFormats);
    connect(this, &QQuickText::textChanged, this, &EmojiText::shownTextChanged);
    connect(this, &QQuickItem::widthChanged, this, &EmojiText::followWidth);
}

void EmojiText::componentComplete() {
    // Before QQuickText lays out what it was given.
    showWhatFits();
    setFormats();
    QQuickText::componentComplete();
}

void EmojiText::setText(const QString& text) {
    if (text == _wholeText) return;
    _wholeText = text;
    showWhatFits();
}

void EmojiText::followWidth() {
    if (text().size() < _wholeText.size() && width() > _cutForWidth) showWhatFits();
}

void EmojiText::showWhatFits() {
    _cutForWidth = width();
    const QString shown = partThatFits();
    if (shown == text()) return;
    QQuickItemPrivate& item = *QQuickItemPrivate::get(this);
    if (!item.componentComplete) return QQuickText::setText(shown);
    // While it believes itself incomplete, QQuickText only takes note of the text; then it is laid out once,
    // with the formats. The rest is what it does with a new plain text.
    item.componentComplete = false;
    QQuickText::setText(shown);
    item.componentComplete = true;
    QQuickTextPrivate& d = *QQuickTextPrivate::get(this);
    d.rightToLeftText = shown.isRightToLeft();
    d.determineHorizontalAlignment();
    setFormats();
    d.updateLayout();
    // A version of QQuickText that drops the formats as it takes the text gets them again, and a second
    // layout.
    applyFormats();
}

void EmojiText::applyFormats() {
    if (isComponentComplete() && setFormats()) forceLayout();
}

bool EmojiText::setFormats() {
    QList<QTextLayout::FormatRange> formats;
    for (qsizetype i = 0; i + 1 < _highlights.size(); i += 2) {
        QTextCharFormat format;
        format.setFontWeight(QFont::Bold);
        format.setForeground(_highlightColor);
        QColor tint = _highlightColor;
        tint.setAlphaF(kHighlightTintOpacity);
        format.setBackground(tint);
        formats.append({_highlights[i], _highlights[i + 1], format});
    }
    formats += emojiFormats(text());

    QTextLayout& layout = QQuickTextPrivate::get(this)->layout;
    if (formats == layout.formats()) return false;
    layout.setFormats(formats);
    return true;
}

QString EmojiText::partThatFits() const {
    const int lines = wrapMode() == NoWrap ? 1 : maximumLineCount();
    if (elideMode() == ElideNone || lines > kMostCutLines) return _wholeText;
    qsizetype length = std::min<qsizetype>(_wholeText.size(), lines * kMostUnitsPerLine);
    // Before it has a width, the text is cut as for the widest window.
    if (width() > 0 && font().pixelSize() > 0) {
        const QString start = _wholeText.first(length);
        length = endOfEmojiThatFit(start, lines * width(), [this] {
            // Letters may be set closer than the font has them.
            const qreal spaced = emojiWidth(font().pixelSize()) + std::min<qreal>(font().letterSpacing(), 0);
            return std::max<qreal>(spaced, 1);
        });
    }
    if (length < _wholeText.size() && _wholeText[length].isLowSurrogate()) --length;
    return _wholeText.first(length);
}

}  // namespace ostrel
