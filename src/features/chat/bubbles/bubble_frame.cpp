/*
 * Paints a bubble's ground once as a small picture and lets a nine-patch node stretch it to the
 * item's size. A changed property or pixel ratio asks for a polish, where `updatePolish` takes the
 * picture from a cache shared by all frames or has `paintPatch` make it. `updatePaintNode` then
 * uploads it if it is new and fits the node to the item. A mere change of size skips the painting
 * and only updates the node.
 */
#include "features/chat/bubbles/bubble_frame.h"

#include <QCache>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGNinePatchNode>

namespace ostrel {
namespace {

/// Room for the shadow on each side, and for what is stretched. Both are whole pixels at every usual scale.
constexpr int kMarginPx = 8;
constexpr int kStretchedPx = 4;
constexpr qreal kShadowOffsetPx = 1.5;
constexpr qreal kShadowBlurPx = 4;
constexpr int kShadowSteps = 8;
constexpr qsizetype kCachedPatches = 32;

/// The side of the picture's corners, which are not stretched.
int cornerSize(int radius) {
    // Rounds the radius up to a multiple of 4, so that the corner too ends on a whole pixel at
    // scales such as 1.25. A radius of 18 gives 8 + 20 = 28, and a picture 2 * 28 + 4 = 60 wide,
    // which is 75 device pixels at 1.25.
    return kMarginPx + (radius + kStretchedPx - 1) / kStretchedPx * kStretchedPx;
}

// Runs counterclockwise from the right edge, just below the top right corner. `arcTo` draws the
// straight sides itself, by joining each arc to the end of the one before.
QPainterPath outline(const QRectF& rect, qreal top, qreal bottomLeft, qreal bottomRight) {
    const auto corner = [](qreal x, qreal y, qreal radius) { return QRectF(x, y, 2 * radius, 2 * radius); };
    QPainterPath path({rect.right(), rect.top() + top});
    path.arcTo(corner(rect.right() - 2 * top, rect.top(), top), 0, 90);
    path.arcTo(corner(rect.left(), rect.top(), top), 90, 90);
    path.arcTo(corner(rect.left(), rect.bottom() - 2 * bottomLeft, bottomLeft), 180, 90);
    path.arcTo(corner(rect.right() - 2 * bottomRight, rect.bottom() - 2 * bottomRight, bottomRight), 270, 90);
    path.closeSubpath();
    return path;
}

}  // namespace

BubbleFrame::BubbleFrame(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents);
    connect(this, &BubbleFrame::changed, this, &QQuickItem::polish);
}

void BubbleFrame::itemChange(ItemChange change, const ItemChangeData& data) {
    if (change == ItemDevicePixelRatioHasChanged) polish();
    QQuickItem::itemChange(change, data);
}

void BubbleFrame::geometryChange(const QRectF& geometry, const QRectF& previous) {
    // Moving the item needs no new node, as Qt places it by a transform.
    if (geometry.size() != previous.size()) update();
    QQuickItem::geometryChange(geometry, previous);
}

void BubbleFrame::updatePolish() {
    static QCache<QList<qreal>, QImage> patches(kCachedPatches);
    const qreal ratio = window()->effectiveDevicePixelRatio();
    // Must hold everything `paintPatch` reads; a property left out would let frames that differ in
    // it share one picture.
    const QList<qreal> key{
        qreal(_color.rgba()),     qreal(_borderColor.rgba()), _shadowOpacity, qreal(_radius),
        qreal(_bottomLeftRadius), qreal(_bottomRightRadius),  ratio};
    if (!patches.contains(key)) patches.insert(key, new QImage(paintPatch(ratio)));
    // The copy shares its pixels with the cached image and keeps them alive if the cache drops its
    // entry.
    _patch = *patches.object(key);
    update();
}

QImage BubbleFrame::paintPatch(qreal ratio) const {
    const int side = 2 * cornerSize(_radius) + kStretchedPx;
    QImage patch(QSize(side, side) * ratio, QImage::Format_ARGB32_Premultiplied);
    patch.setDevicePixelRatio(ratio);
    patch.fill(Qt::transparent);
    const auto grownBy = [&](qreal by) {
        const qreal inset = kMarginPx - by;
        return outline(QRectF(0, 0, side, side).adjusted(inset, inset, -inset, -inset), _radius + by,
                       _bottomLeftRadius + by, _bottomRightRadius + by);
    };

    QPainter painter(&patch);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int step = 0; step < kShadowSteps; ++step) {
        // Runs from -3.5 to 3.5 in steps of 1. The eight faint layers overlap fully inside and
        // thin out towards the edge, which gives the blur. The outermost reaches 3.5 + 1.5 = 5
        // pixels down, within the margin of 8.
        const qreal spread = kShadowBlurPx * (2 * (step + 0.5) / kShadowSteps - 1);
        painter.fillPath(grownBy(spread).translated(0, kShadowOffsetPx),
                         QColor::fromRgbF(0, 0, 0, static_cast<float>(_shadowOpacity / kShadowSteps)));
    }
    painter.fillPath(grownBy(0), _color);
    // Half a pixel inwards, so that the pen, centred on its path, stays inside the frame's edge.
    painter.strokePath(grownBy(-0.5), QPen(_borderColor, 1));
    return patch;
}

QSGNode* BubbleFrame::updatePaintNode(QSGNode* node, UpdatePaintNodeData*) {
    if (_patch.isNull() || size().isEmpty()) {
        delete node;
        return nullptr;
    }
    auto* patch = node ? static_cast<QSGNinePatchNode*>(node) : window()->createNinePatchNode();
    // A new node needs its texture even if this picture was uploaded before, for a node since
    // deleted. The exchange stands first so that the key is recorded in either case.
    if (std::exchange(_uploadedPatch, _patch.cacheKey()) != _patch.cacheKey() || !node) {
        patch->setTexture(window()->createTextureFromImage(_patch, QQuickWindow::TextureCanUseAtlas));
    }
    const qreal corner = cornerSize(_radius);
    // Grown by the margin, so that the painted edge meets the item's edge and the shadow falls
    // outside it.
    patch->setBounds(boundingRect().adjusted(-kMarginPx, -kMarginPx, kMarginPx, kMarginPx));
    patch->setDevicePixelRatio(_patch.devicePixelRatio());
    patch->setPadding(corner, corner, corner, corner);
    patch->update();
    return patch;
}

}  // namespace ostrel
