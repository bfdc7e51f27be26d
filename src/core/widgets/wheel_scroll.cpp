/*
 * Turns the wheel events of a flickable into bounded changes of its content position. The event
 * filter works out a distance, which either moves the content at once or feeds a short glide that
 * is applied step by step. Wheel, glide and reveal all end in the same move, which clamps to the
 * content.
 */
#include "core/widgets/wheel_scroll.h"

#include <private/qquickflickable_p.h>

#include <QGuiApplication>
#include <QStyleHints>

namespace ostrel {
namespace {

constexpr qreal kPixelsPerLine = 33;
constexpr qreal kRevealMargin = 12;
constexpr int kGlideMilliseconds = 120;

}  // namespace

WheelScroll::WheelScroll(QObject* parent) : QObject(parent) {
    _glide.setStartValue(0.0);
    _glide.setDuration(kGlideMilliseconds);
    _glide.setEasingCurve(QEasingCurve::OutCubic);
    // In steps and not towards a position, because a list shifts its origin while it learns its rows'
    // heights.
    connect(&_glide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // The exchange yields the step since the last value: 10 and then 25 moves by 15. Values
        // reported while the glide is stopped, as when it is rewound, must not move the content.
        if (_target && _glide.state() == QAbstractAnimation::Running)
            move(value.toReal() - std::exchange(_glided, value.toReal()));
    });
}

QQuickItem* WheelScroll::target() const {
    return _target;
}

void WheelScroll::setTarget(QQuickItem* target) {
    if (_target) _target->removeEventFilter(this);
    _target = qobject_cast<QQuickFlickable*>(target);
    if (_target) _target->installEventFilter(this);
}

void WheelScroll::scrollBy(qreal distance) {
    if (!_target) return;
    if (!_animated) return move(distance);
    // Read before the reset below, so that quick notches add up: 100 with 40 done, plus 100 more,
    // glides 160.
    if (_glide.state() == QAbstractAnimation::Running) distance += _glide.endValue().toReal() - _glided;
    _glide.stop();
    _glide.setCurrentTime(0);
    _glided = 0;
    _glide.setEndValue(distance);
    _glide.start();
}

void WheelScroll::reveal(QQuickItem* item) {
    if (!_target || !item || !flickable().contentItem()->isAncestorOf(item)) return;
    const QRectF place = item->mapRectToItem(_target, QRectF(QPointF(), item->size()));
    const qreal before = isHorizontal() ? place.left() : place.top();
    const qreal beyond =
        isHorizontal() ? place.right() - _target->width() : place.bottom() - _target->height();
    // An item 50 before the edge moves by 62, margin included, unless its far edge would then pass
    // the view's.
    if (before < 0 && beyond < 0) move(std::max(before - kRevealMargin, beyond));
    if (before > 0 && beyond > 0) move(std::min(beyond + kRevealMargin, before));
}

bool WheelScroll::eventFilter(QObject*, QEvent* event) {
    if (event->type() != QEvent::Wheel) return false;
    const auto& wheel = static_cast<const QWheelEvent&>(*event);
    const bool isPrecise = !wheel.pixelDelta().isNull() && wheel.phase() != Qt::NoScrollPhase;
    const QPointF delta = isPrecise ? QPointF(wheel.pixelDelta())
                                    : QPointF(wheel.angleDelta()) / QWheelEvent::DefaultDeltasPerStep *
                                          QGuiApplication::styleHints()->wheelScrollLines() * kPixelsPerLine;
    // A vertical wheel also drives a horizontal view. One notch at 3 lines is 99 pixels.
    const qreal distance = -(isHorizontal() && delta.x() != 0 ? delta.x() : delta.y());

    // At its end a view leaves the wheel to the one around it.
    event->setAccepted(std::abs(possible(distance)) >= 0.5);
    if (event->isAccepted()) isPrecise ? move(distance) : scrollBy(distance);
    // Even an unaccepted event stops here, so the flickable's own wheel handling never runs.
    return true;
}

// Needs a target; the cast holds because only a flickable is ever stored.
QQuickFlickable& WheelScroll::flickable() const {
    return static_cast<QQuickFlickable&>(*_target);
}

bool WheelScroll::isHorizontal() const {
    return flickable().flickableDirection() == QQuickFlickable::HorizontalFlick;
}

qreal WheelScroll::possible(qreal distance) const {
    const QQuickFlickable& view = flickable();
    const qreal position = isHorizontal() ? view.contentX() : view.contentY();
    const qreal first =
        isHorizontal() ? view.originX() - view.leftMargin() : view.originY() - view.topMargin();
    const qreal last = isHorizontal()
                           ? view.originX() + view.contentWidth() + view.rightMargin() - view.width()
                           : view.originY() + view.contentHeight() + view.bottomMargin() - view.height();
    // At 950 of at most 1000, a distance of 99 yields 50; content smaller than the view yields 0.
    return last <= first ? 0 : std::clamp(position + distance, first, last) - position;
}

void WheelScroll::move(qreal distance) {
    QQuickFlickable& view = flickable();
    view.cancelFlick();
    if (isHorizontal()) {
        view.setContentX(view.contentX() + possible(distance));
    } else {
        view.setContentY(view.contentY() + possible(distance));
    }
    emit scrolled();
}

}  // namespace ostrel
