/*
 * Shows a picture first from the bytes at hand and then from the whole file, and turns gestures
 * into a scale, an offset and a drag distance. Zooming and moving both end in `moveTo`, which
 * keeps the scaled page over the viewport and signals the change. The drag distance grows only
 * while the picture is not zoomed, and decides at the end of a drag whether the page closes.
 */
#include "features/chat/media/media_viewer_controller.h"

namespace ostrel {
namespace {

constexpr qreal kMaxScale = 6;
constexpr qreal kDoubleTapScale = 2.5;
constexpr qreal kZoomTolerance = 0.01;
constexpr qreal kDismissDistancePx = 120;
constexpr qreal kFadeDistancePx = 320;
constexpr qreal kFaintestBackdrop = 0.2;

}  // namespace

MediaViewerController::MediaViewerController(const MediaPages::Services& services, matrix::EventPtr event,
                                             QByteArray initialBytes, QString title)
    : _title(std::move(title)),
      _saver(services.files, services.overlays, event, SaveController::Feedback::always),
      _picture{event->id.toString(), std::move(initialBytes)} {
    loadFull(services, event);
}

// Takes its parameters by value, because references could dangle once the coroutine is suspended.
// After a failure the initial bytes stay in `_picture`, and an empty file counts as a failure too.
Detached MediaViewerController::loadFull(MediaPages::Services services, matrix::EventPtr event) {
    try {
        const QByteArray bytes = co_await services.loadBytes(event, matrix::AttachmentPart::file, {});
        if (bytes.isEmpty()) throw ImageError("The picture is empty");
        _picture.bytes = bytes;
    } catch (const std::exception&) {
        recordMediaFailure(services.analyse, "bild-laden", std::current_exception());
        _hasFailed = true;
    }
    emit pictureChanged();
}

void MediaViewerController::setViewport(QSizeF size) {
    // A negative size would put the lower bound in `moveTo` above the upper one, which
    // `std::clamp` does not allow.
    _viewport = size.expandedTo({0, 0});
    moveTo(_offset);
}

bool MediaViewerController::isZoomed() const {
    return _scale > 1 + kZoomTolerance;
}

qreal MediaViewerController::backdropOpacity() const {
    // At 160 px the backdrop is at 0.5; from 256 px on it stays at 0.2.
    return std::max(1 - std::abs(_dragOffset) / kFadeDistancePx, kFaintestBackdrop);
}

void MediaViewerController::moveTo(QPointF offset) {
    const QSizeF spare = _viewport * (_scale - 1);
    _offset = {std::clamp(offset.x(), -spare.width(), 0.0), std::clamp(offset.y(), -spare.height(), 0.0)};
    emit transformChanged();
}

void MediaViewerController::zoomBy(qreal factor, QPointF centre) {
    const qreal before = std::exchange(_scale, std::clamp(_scale * factor, 1.0, kMaxScale));
    _dragOffset = 0;
    // Keeps the point under `centre` in place: from scale 1 to 2.5 about x = 100 with no offset,
    // the new x is 100 - 100 * 2.5 = -150, and -150 + 100 * 2.5 is 100 again.
    moveTo(centre - (centre - _offset) * (_scale / before));
}

void MediaViewerController::toggleZoom(QPointF centre) {
    // A factor of 0 is clamped to scale 1 in `zoomBy`; the other factor lands on 2.5 from whatever
    // the scale is.
    zoomBy(isZoomed() ? 0 : kDoubleTapScale / _scale, centre);
}

void MediaViewerController::dragBy(QPointF distance) {
    if (!isZoomed()) _dragOffset += distance.y();
    moveTo(_offset + distance);
}

void MediaViewerController::endDrag() {
    std::abs(_dragOffset) > kDismissDistancePx ? close() : cancelDrag();
}

void MediaViewerController::cancelDrag() {
    _dragOffset = 0;
    emit transformChanged();
}

void MediaViewerController::dismissOutsideImage(QPointF position, QRectF image) {
    // An empty rectangle contains no point, so without its own check any tap would close the page.
    if (!isZoomed() && !image.isEmpty() && !image.contains(position)) close();
}

}  // namespace ostrel
