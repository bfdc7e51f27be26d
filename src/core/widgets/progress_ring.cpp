/*
 * Draws one round-capped arc and schedules a repaint whenever a property changes.
 */
#include "core/widgets/progress_ring.h"

#include <QPainter>

namespace ostrel {

ProgressRing::ProgressRing(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &ProgressRing::changed, this, [this] { update(); });
}

void ProgressRing::paint(QPainter* painter) {
    constexpr int kFullTurn = 360 * 16;
    const qreal inset = _strokeWidth / 2 + 0.5;
    painter->setPen(QPen(_color, _strokeWidth, Qt::SolidLine, Qt::RoundCap));
    // Angles count in sixteenths of a degree, anticlockwise from three o'clock: start 0 gives
    // 1440, value 0.25 spans -1440.
    painter->drawArc(boundingRect().adjusted(inset, inset, -inset, -inset),
                     qRound((90 - _startAngle) / 360 * kFullTurn),
                     -qRound(std::clamp(_value, 0.0, 1.0) * kFullTurn));
}

}  // namespace ostrel
