/*
 * Draws an image inside a Qt Quick item through one scene graph image node. The setters store
 * image, rectangle and mirroring and ask for an update; updatePaintNode later carries them into
 * the node and uploads a texture only for a new image.
 */
#include "core/media/image_item.h"

#include <QQuickWindow>
#include <QSGImageNode>

#include "base/observable.h"

namespace ostrel {
namespace {

/// At a fractional scale an unsmoothed image can lie exactly between two pixels, and would then be torn.
constexpr QPointF kTieBreak(0.01, 0.01);

}  // namespace

ImageItem::ImageItem(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents);
}

void ImageItem::showImage(const QImage& image, const QRectF& rect) {
    _image = image;
    update();
    if (assign(_rect, image.isNull() ? QRectF() : rect)) emit imageRectChanged();
}

void ImageItem::showFitted(const QImage& image) {
    // A 400 x 200 image in a 100 x 100 item becomes 100 x 50 and lies at (0, 25).
    QRectF rect({0, 0}, QSizeF(image.size()).scaled(size(), Qt::KeepAspectRatio));
    rect.moveCenter(boundingRect().center());
    showImage(image, rect.toRect());
}

void ImageItem::setMirrored(bool mirrored) {
    if (assign(_mirrored, mirrored)) update();
}

qreal ImageItem::pixelRatio() const {
    return window() ? window()->effectiveDevicePixelRatio() : 1;
}

void ImageItem::itemChange(ItemChange change, const ItemChangeData& data) {
    if (change == ItemDevicePixelRatioHasChanged || change == ItemVisibleHasChanged) polish();
    QQuickItem::itemChange(change, data);
}

QSGNode* ImageItem::updatePaintNode(QSGNode* node, UpdatePaintNodeData*) {
    // Returning null tells Qt that the item has no node, so the old one is deleted here first.
    if (_rect.isEmpty()) {
        delete node;
        return nullptr;
    }
    auto* imageNode = node ? static_cast<QSGImageNode*>(node) : window()->createImageNode();
    // The key must be stored even for a new node, so assign comes first. A new node needs a
    // texture even when the key is unchanged.
    if (assign(_uploadedImage, _image.cacheKey()) || !node) {
        imageNode->setOwnsTexture(true);
        imageNode->setTexture(window()->createTextureFromImage(_image, QQuickWindow::TextureCanUseAtlas));
        imageNode->setSourceRect(_image.rect());
    }
    imageNode->setTextureCoordinatesTransform(_mirrored ? QSGImageNode::MirrorHorizontally
                                                        : QSGImageNode::NoTransform);
    imageNode->setFiltering(smooth() ? QSGTexture::Linear : QSGTexture::Nearest);
    imageNode->setRect(smooth() ? _rect : _rect.translated(kTieBreak));
    return imageNode;
}

}  // namespace ostrel
