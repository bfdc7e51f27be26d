#include "features/call/ui/widgets/call_video_view.h"

namespace ostrel::call {

CallVideoView::CallVideoView(QQuickItem* parent) : ImageItem(parent) {}

void CallVideoView::setCall(CallView* call) {
    if (_call == call) return;
    disconnect(_frames);
    _call = call;
    if (_call) {
        _frames = connect(_call, &CallView::videoFrameChanged, this,
                          [this](const QString& identity, VideoKind kind) {
                              if (identity == _identity && kind == this->kind()) refresh();
                          });
    }
    emit changed();
    refresh();
}

void CallVideoView::setIdentity(const QString& identity) {
    if (!assign(_identity, identity)) return;
    emit changed();
    refresh();
}

void CallVideoView::setScreen(bool screen) {
    if (!assign(_screen, screen)) return;
    emit changed();
    refresh();
}

void CallVideoView::setVideoMirrored(bool mirrored) {
    if (mirrored == this->mirrored()) return;
    setMirrored(mirrored);
    emit changed();
}

void CallVideoView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    ImageItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) refresh();
}

void CallVideoView::refresh() {
    const bool had = hasFrame();
    const QImage frame = _call ? _call->videoFrame(_identity, kind()) : QImage();
    if (frame.isNull() || size().isEmpty()) {
        showImage({}, {});
    } else if (_screen) {
        showFitted(frame);
    } else {
        // A camera covers its tile; the tile cuts off what lies outside.
        QRectF rect({0, 0}, QSizeF(frame.size()).scaled(size(), Qt::KeepAspectRatioByExpanding));
        rect.moveCenter(boundingRect().center());
        showImage(frame, rect);
    }
    if (had != hasFrame()) emit hasFrameChanged();
}

}  // namespace ostrel::call
