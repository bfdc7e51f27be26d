#include "core/widgets/emoji_text.h"

#include <private/qquicktext_p_p.h>

#include "core/theme/assets.h"
#include "core/utils/emoji_runs.h"

namespace ostrel {
namespace {

constexpr float kHighlightTintOpacity = 0.14F;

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
    connect(this, &QQuickText::textChanged, this, &EmojiText::applyFormats);
    connect(this, &EmojiText::highlightsChanged, this, &EmojiText::applyFormats);
}

void EmojiText::componentComplete() {
    QQuickText::componentComplete();
    applyFormats();
}

void EmojiText::applyFormats() {
    if (!isComponentComplete()) return;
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
    if (formats == layout.formats()) return;
    layout.setFormats(formats);
    forceLayout();
}

}  // namespace ostrel
