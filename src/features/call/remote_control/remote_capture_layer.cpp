/*
 * Turns local mouse, wheel and key events over the shown video into input records and hands them
 * to the current tile. Positions pass through videoRect() and normalizeIn(), so what is sent are
 * fractions of the picture and not pixels of this item. The layer remembers which buttons and keys
 * it has reported as down, and releaseEverything() sends the matching releases whenever focus, the
 * active application, the tile or the layer itself goes away, so that nothing stays pressed on the
 * other side. Moves are thinned out by a timer, while buttons, wheel and keys go out at once.
 */
#include "features/call/remote_control/remote_capture_layer.h"

#include <array>

#include <QGuiApplication>

#include "features/call/remote_control/key_maps.h"
#include "features/call/remote_control/remote_control_surface.h"

namespace ostrel::call {
namespace {

constexpr std::array<std::pair<int, RcButton>, 3> kButtons{{{Qt::LeftButton, RcButton::left},
                                                            {Qt::RightButton, RcButton::right},
                                                            {Qt::MiddleButton, RcButton::middle}}};
constexpr int kButtonMask = Qt::LeftButton | Qt::RightButton | Qt::MiddleButton;

// normalizeIn() clamps, so its result no longer shows whether a point lay outside; this has to be
// asked of the raw position. Right and bottom are exclusive, as in RcRect.
bool inside(const RcRect& rect, QPointF point) {
    return point.x() >= rect.left && point.x() < rect.right && point.y() >= rect.top &&
           point.y() < rect.bottom;
}

}  // namespace

RemoteCaptureLayer::RemoteCaptureLayer(QQuickItem* parent) : QQuickItem(parent) {
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton | Qt::MiddleButton);
    // Without hover events, moves would arrive only while a button is held.
    setAcceptHoverEvents(true);
    setFlag(ItemAcceptsInputMethod, false);
    setActiveFocusOnTab(false);
    QQuickItem::setCursor(Qt::BlankCursor);
    // Another application may receive the releases once this one is inactive, so they are sent
    // now. With `this` as context, the connection ends with the layer.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive) releaseEverything();
    });
}

RemoteCaptureLayer::~RemoteCaptureLayer() {
    releaseEverything();
}

void RemoteCaptureLayer::componentComplete() {
    QQuickItem::componentComplete();
    // Key events reach only the item with active focus, so the layer takes it as soon as it is
    // complete.
    forceActiveFocus(Qt::OtherFocusReason);
}

void RemoteCaptureLayer::setTile(RemoteControlTile* tile) {
    if (tile == _tile) return;
    // Must come before the switch: the releases belong to the tile that was sent the presses.
    releaseEverything();
    _tile = tile;
    emit tileChanged();
}

void RemoteCaptureLayer::setVideoSize(QSizeF size) {
    std::optional<QSizeF> known = size.isEmpty() ? std::nullopt : std::optional(size);
    if (known == _videoSize) return;
    _videoSize = known;
    emit videoSizeChanged();
    // The cursor's fractions stay the same, but the rectangle they are mapped into has changed,
    // and with it cursorPosition().
    emit cursorChanged();
}

RcRect RemoteCaptureLayer::videoRect() const {
    return containRect(size(), _videoSize);
}

// The inverse of normalizeIn(). In a view of 800 × 800 a video of 1600 × 800 fills 800 × 400 from
// top 200, so fractions (0.5, 0.25) give the point (400, 300).
QPointF RemoteCaptureLayer::cursorPosition() const {
    if (!_cursor) return {};
    const RcRect rect = videoRect();
    return {rect.left + _cursor->x() * (rect.right - rect.left),
            rect.top + _cursor->y() * (rect.bottom - rect.top)};
}

void RemoteCaptureLayer::placeCursor(QPointF normalised) {
    if (_cursor == normalised) return;
    _cursor = normalised;
    emit cursorChanged();
}

void RemoteCaptureLayer::send(RcInput input) {
    if (_tile) _tile->sendInput(input);
}

// ---- Pointer -------------------------------------------------------------------------------------------

void RemoteCaptureLayer::mousePressEvent(QMouseEvent* event) {
    forceActiveFocus(Qt::MouseFocusReason);
    const int mask = static_cast<int>(event->buttons()) & kButtonMask;
    // A press that reports none of the three buttons counts as the left one.
    changeButtons(event->position(), mask ? mask : Qt::LeftButton);
    event->accept();
}

void RemoteCaptureLayer::mouseReleaseEvent(QMouseEvent* event) {
    changeButtons(event->position(), 0);
    event->accept();
}

void RemoteCaptureLayer::mouseUngrabEvent() {
    // The grab can be lost without a release event, so held buttons are let go at the last known
    // position.
    if (_buttons) changeButtons(cursorPosition(), 0);
}

void RemoteCaptureLayer::changeButtons(QPointF position, int mask) {
    const RcRect rect = videoRect();
    // Presses outside the picture are not sent; releases are.
    if (!inside(rect, position) && mask > _buttons) return;
    const QPointF p = normalizeIn(rect, position);
    // The button record carries a newer position; a waiting move sent after it would pull the
    // remote pointer back.
    _pendingMove.reset();
    // Only differences are sent: with left held (1) and a new mask of 3, just the right button
    // goes down. A release outside the picture is placed at its nearest edge by the clamping.
    for (const auto& [bit, button] : kButtons) {
        if ((mask & bit) && !(_buttons & bit))
            send({RcPointerButton{.button = button, .down = true, .x = p.x(), .y = p.y()}});
    }
    for (const auto& [bit, button] : kButtons) {
        if (!(mask & bit) && (_buttons & bit))
            send({RcPointerButton{.button = button, .down = false, .x = p.x(), .y = p.y()}});
    }
    _buttons = mask;
    placeCursor(p);
}

void RemoteCaptureLayer::mouseMoveEvent(QMouseEvent* event) {
    move(event->position());
    event->accept();
}

void RemoteCaptureLayer::hoverMoveEvent(QHoverEvent* event) {
    move(event->position());
    event->accept();
}

void RemoteCaptureLayer::move(QPointF position) {
    const QPointF p = normalizeIn(videoRect(), position);
    // Qt Quick repeats the hover of a resting pointer whenever the scene changes, as the call's clock does
    // each second: a move that goes nowhere is not input, and would keep the session from its idle limit.
    if (_cursor == p) return;
    placeCursor(p);
    // While the timer runs, a newer move overwrites the waiting one, so at most one is sent per
    // interval and it is the latest.
    if (_moveTimer) {
        _pendingMove = p;
        return;
    }
    send({RcPointerMove{.x = p.x(), .y = p.y()}});
    Clock* clock = _tile ? _tile->clock() : nullptr;
    // Without a clock there is no timer, and each move is sent directly.
    if (!clock) return;
    _moveTimer = std::make_unique<Timer>(*clock);
    _moveTimer->startRepeating(kMoveInterval, [this] { tick(); });
}

void RemoteCaptureLayer::tick() {
    // An interval without movement stops the timer, so the next move goes out immediately again.
    if (!_pendingMove) {
        _moveTimer.reset();
        return;
    }
    const QPointF p = *std::exchange(_pendingMove, {});
    send({RcPointerMove{.x = p.x(), .y = p.y()}});
}

void RemoteCaptureLayer::wheelEvent(QWheelEvent* event) {
    event->accept();
    // A wheel's notch is 120 eighths of a degree; a touchpad tells pixels. Up and left are positive in Qt.
    const QPointF pixels = !event->pixelDelta().isNull()
                               ? QPointF(event->pixelDelta())
                               : QPointF(event->angleDelta()) / 120.0 * kPixelsPerNotch;
    if (pixels.isNull()) return;
    // The sign is turned, so positive means right and down on the wire. One notch up is an angle
    // of 120 and becomes dy = -1.
    send({RcWheel{.dx = -pixels.x() / kPixelsPerNotch, .dy = -pixels.y() / kPixelsPerNotch}});
}

// ---- Keys ----------------------------------------------------------------------------------------------

void RemoteCaptureLayer::keyPressEvent(QKeyEvent* event) {
    key(event, true);
}

void RemoteCaptureLayer::keyReleaseEvent(QKeyEvent* event) {
    key(event, false);
}

void RemoteCaptureLayer::key(QKeyEvent* event, bool down) {
    // Every key is the remote side's, so no shortcut of this window acts while the layer has the focus.
    event->accept();
    // Auto-repeat in Qt comes as release and press pairs. Dropping these releases makes a held key
    // arrive as repeated downs with one final up.
    if (!down && event->isAutoRepeat()) return;
    const std::optional<quint32> usage = hidUsageForNativeScanCode(event->nativeScanCode());
    std::optional<QString> text;
    if (down && (!usage || !evdevForHidUsage(*usage)) && !event->text().isEmpty()) text = event->text();
    if (!usage) {
        // A key that the maps lack reaches the other side only as what it typed.
        if (text) send({RcKey{.code = 0, .down = true, .text = text}});
        return;
    }
    // Skips the release of a key whose press was never sent, or which releaseEverything() has
    // already let go.
    if (!down && !_heldKeys.contains(*usage)) return;
    if (down)
        _heldKeys.insert(*usage);
    else
        _heldKeys.erase(*usage);
    send({RcKey{.code = *usage, .down = down, .text = text}});
}

void RemoteCaptureLayer::focusOutEvent(QFocusEvent* event) {
    QQuickItem::focusOutEvent(event);
    releaseEverything();
}

void RemoteCaptureLayer::releaseEverything() {
    // The set is emptied as it is read, so a second call sends nothing more. Buttons go up at the
    // last cursor position, or at the centre if there was none.
    for (quint32 usage : std::exchange(_heldKeys, {})) send({RcKey{.code = usage, .down = false}});
    const QPointF p = _cursor.value_or(QPointF(0.5, 0.5));
    for (const auto& [bit, button] : kButtons) {
        if (_buttons & bit) send({RcPointerButton{.button = button, .down = false, .x = p.x(), .y = p.y()}});
    }
    _buttons = 0;
}

}  // namespace ostrel::call
