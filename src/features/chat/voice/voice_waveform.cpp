/*
 * Paints two kinds of sound bars: a finished message with its progress, and the levels of a
 * running recording. Both repaint on their `changed` signal and share `paintBar`. The first fits
 * the whole waveform into the width, while the second shows as many of the latest levels as there
 * is room for.
 */
#include "features/chat/voice/voice_waveform.h"

#include <QPainter>

#include "features/chat/voice/voice_content.h"

namespace ostrel {
namespace {

constexpr qreal kBarGap = 2;
constexpr qreal kLineWidth = 2;
constexpr qreal kBarPitch = 5;
constexpr qreal kLowestBar = 3;
constexpr qreal kLiveBarPitch = kLineWidth + kBarGap;

/// With round ends, centred on the height of `item`.
void paintBar(QPainter& painter, const QQuickItem& item, qreal left, QSizeF size) {
    const qreal radius = std::min(size.width(), size.height()) / 2;
    painter.drawRoundedRect(QRectF({left, (item.height() - size.height()) / 2}, size), radius, radius);
}

}  // namespace

VoiceWaveformPainter::VoiceWaveformPainter(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &VoiceWaveformPainter::changed, this, [this] { update(); });
}

void VoiceWaveformPainter::paint(QPainter* painter) {
    painter->setPen(Qt::NoPen);
    paintBars(*painter, _restColor);
    if (_progress <= 0) return;
    // All bars are already drawn in the rest colour; the clip lets the second pass cover just the
    // played part, so a bar can be split in the middle.
    painter->setClipRect(QRectF(0, 0, width() * _progress, height()));
    paintBars(*painter, _playedColor);
}

void VoiceWaveformPainter::paintBars(QPainter& painter, const QColor& color) const {
    painter.setBrush(color);
    if (_values.isEmpty()) return paintBar(painter, *this, 0, {width(), kLineWidth});

    // The last bar needs no gap after it, hence the added gap. A width of 98 gives 100 / 5 = 20
    // bars, each (98 - 19 * 2) / 20 = 3 wide. At least one bar keeps the division below valid.
    const int count = std::max(1, int((width() + kBarGap) / kBarPitch));
    const qreal barWidth = (width() - (count - 1) * kBarGap) / count;
    qreal left = 0;
    for (const double peak : peaksOf(_values, count)) {
        paintBar(painter, *this, left, {barWidth, std::max(peak * height(), kLowestBar)});
        left += barWidth + kBarGap;
    }
}

LiveWaveformPainter::LiveWaveformPainter(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &LiveWaveformPainter::changed, this, [this] { update(); });
}

void LiveWaveformPainter::paint(QPainter* painter) {
    painter->setPen(Qt::NoPen);
    painter->setBrush(_color);
    const qsizetype count = std::min(qsizetype(width() / kLiveBarPitch), _levels.size());
    // Counts back from the newest level: age 1 is the last in the list and stands 4 from the right
    // edge.
    for (qsizetype age = 1; age <= count; ++age) {
        const qreal barHeight = std::max(_levels.at(_levels.size() - age) * height(), kLineWidth);
        paintBar(*painter, *this, width() - age * kLiveBarPitch, {kLineWidth, barHeight});
    }
}

}  // namespace ostrel
