/*
 * Redraws the player's current frame on each polish, which a new frame, a new size or a changed
 * property requests.
 */
#include "core/media/video_view.h"

#include "core/matrix/image_decoding.h"

namespace ostrel {

VideoView::VideoView(QQuickItem* parent) : ImageItem(parent) {
    connect(this, &VideoView::changed, this, &QQuickItem::polish);
}

void VideoView::setPlayer(MediaPlayer* player) {
    // Without this, frames of the previous player would still cause polishes.
    if (_player) _player->disconnect(this);
    _player = player;
    if (player) connect(player, &MediaPlayer::frameChanged, this, &QQuickItem::polish);
    emit changed();
}

void VideoView::geometryChange(const QRectF& geometry, const QRectF& previous) {
    ImageItem::geometryChange(geometry, previous);
    if (geometry.size() != previous.size()) polish();
}

void VideoView::updatePolish() {
    if (!_player) return showImage({}, {});
    // The player learns the size in pixels first, before its frame is fetched.
    _player->setDisplaySize(pixelSize());
    const QImage& frame = _player->frame();
    if (_radius <= 0 || frame.isNull()) return showFitted(frame);
    showFitted(shapedImage(frame, {pixelSize(), DecodeOptions::Fit::cover, _radius * pixelRatio()}));
}

}  // namespace ostrel
