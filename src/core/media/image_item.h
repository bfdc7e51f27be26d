#pragma once

#include <QImage>
#include <QQuickItem>

namespace ostrel {

/// The base of items that show an image which they make themselves. It draws on every backend.
class ImageItem : public QQuickItem {
    Q_OBJECT
    QML_ANONYMOUS
    /// Where the image lies within the item; empty while there is none.
    Q_PROPERTY(QRectF imageRect READ imageRect NOTIFY imageRectChanged FINAL)

public:
    explicit ImageItem(QQuickItem* parent = nullptr);

    const QImage& image() const { return _image; }
    QRectF imageRect() const { return _rect; }
    bool mirrored() const { return _mirrored; }

signals:
    void imageRectChanged();

protected:
    void showImage(const QImage& image, const QRectF& rect);
    /// Shows all of `image`, as large as the item allows.
    void showFitted(const QImage& image);
    /// Shows the image as in a mirror, left and right swapped.
    void setMirrored(bool mirrored);

    qreal pixelRatio() const;
    QSize pixelSize() const { return (size() * pixelRatio()).toSize(); }

    /// Asks for a polish when the item appears or moves to a screen of another scale.
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData*) override;

private:
    QImage _image;
    QRectF _rect;
    bool _mirrored = false;
    qint64 _uploadedImage = 0;
};

}  // namespace ostrel
