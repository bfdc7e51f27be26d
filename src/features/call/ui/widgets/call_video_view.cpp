/*
 * Draws one participant's camera or screen and tells the call whether that video is in sight.
 * refresh() fetches the current frame and places it; updateShown() works out visibility and
 * reports it through showVideo(). `_shown` and `_shownBy` hold the last report, so it can be
 * withdrawn from the very call that received it, even after the view has moved to another call or
 * participant.
 */
#include "features/call/ui/widgets/call_video_view.h"

#include <QQuickWindow>

namespace ostrel::call {

CallVideoView::CallVideoView(QQuickItem* parent) : ImageItem(parent) {}

CallVideoView::~CallVideoView() {
    // Withdraws the last report, so the call does not go on counting a view that no longer exists.
    if (_shown && _shownBy) _shownBy->showVideo(*_shown, false);
}

void CallVideoView::setCall(CallView* call) {
    if (_call == call) return;
    // Otherwise frames of the previous call would still trigger refreshes here.
    disconnect(_frames);
    _call = call;
    if (_call) {
        _frames = connect(_call, &CallView::videoFrameChanged, this,
                          [this](const QString& identity, VideoKind kind) {
                              // The signal names the video that changed; frames of other
                              // participants or of the other kind are passed over.
                              if (identity == _identity && kind == this->kind()) refresh();
                          });
    }
    emit changed();
    refresh();
    updateShown();
}

void CallVideoView::setIdentity(const QString& identity) {
    if (!assign(_identity, identity)) return;
    emit changed();
    refresh();
    updateShown();
}

void CallVideoView::setScreen(bool screen) {
    if (!assign(_screen, screen)) return;
    emit changed();
    refresh();
    updateShown();
}

void CallVideoView::setVideoMirrored(bool mirrored) {
    if (mirrored == this->mirrored()) return;
    setMirrored(mirrored);
    emit changed();
}

void CallVideoView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    ImageItem::geometryChange(newGeometry, oldGeometry);
    // The frame's placement depends on the size alone, so a mere move needs only the visibility
    // check below.
    if (newGeometry.size() != oldGeometry.size()) refresh();
    updateShown();
}

void CallVideoView::itemChange(ItemChange change, const ItemChangeData& data) {
    ImageItem::itemChange(change, data);
    // The new window must be watched before its visibility is judged; without a window the old
    // connections are just dropped.
    if (change == ItemSceneChange) watchWindow();
    if (change == ItemSceneChange || change == ItemVisibleHasChanged || change == ItemParentHasChanged)
        updateShown();
}

// Whatever moves the view into sight or out of it, a scrolled list or a tile that glides, also changes the
// frame that the window draws next; hiding and minimising change the window's visibility.
void CallVideoView::watchWindow() {
    disconnect(_windowShown);
    disconnect(_windowFrame);
    QQuickWindow* shownIn = window();
    if (!shownIn) return;
    _windowShown = connect(shownIn, &QWindow::visibilityChanged, this, &CallVideoView::updateShown);
    // This fires for each frame the window draws, so updateShown() has to return early when
    // nothing changed.
    _windowFrame = connect(shownIn, &QQuickWindow::afterAnimating, this, &CallVideoView::updateShown);
}

bool CallVideoView::inSight() const {
    const QQuickWindow* shownIn = window();
    if (!shownIn || !isVisible() || size().isEmpty()) return false;
    const QWindow::Visibility visibility = shownIn->visibility();
    if (visibility == QWindow::Hidden || visibility == QWindow::Minimized) return false;
    // In a window 800 wide, a view 100 wide at x 780 keeps a strip of 20 and counts as in sight;
    // at x 800 nothing is left.
    QRectF area = mapRectToScene(boundingRect()) & QRectF(QPointF(), shownIn->size());
    for (const QQuickItem* item = parentItem(); item && !area.isEmpty(); item = item->parentItem()) {
        // Only ancestors that clip can hide a part, such as a list whose rows have scrolled past
        // its edge.
        if (item->clip()) area &= item->mapRectToScene(item->boundingRect());
    }
    return !area.isEmpty();
}

void CallVideoView::updateShown() {
    std::optional<VideoId> next;
    if (_call && !_identity.isEmpty() && inSight()) next = VideoId{_identity, kind()};
    // The call is compared too, because the same identity and kind in another call is a different
    // video.
    if (next == _shown && _shownBy == _call) return;
    if (_shown && _shownBy) _shownBy->showVideo(*_shown, false);
    _shown = next;
    _shownBy = _call;
    // `_call` is set here, since `next` gets a value only when there is a call.
    if (_shown) _call->showVideo(*_shown, true);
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
        // A frame of 640x480 in a tile of 300x300 becomes 400x300; centring puts its left edge at
        // -50, so 50 are lost on each side.
        rect.moveCenter(boundingRect().center());
        showImage(frame, rect);
    }
    // Signals only the change between having a frame and having none, not each new frame.
    if (had != hasFrame()) emit hasFrameChanged();
}

}  // namespace ostrel::call
