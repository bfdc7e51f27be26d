#pragma once

#include <QQuickItem>

namespace ostrel {

/// The ground of a bubble: rounded, with a border, a soft shadow and perhaps a tail. It stretches one small
/// picture, so it costs the same at any size and needs no shader.
class BubbleFrame : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color MEMBER _color NOTIFY changed FINAL)
    Q_PROPERTY(QColor borderColor MEMBER _borderColor NOTIFY changed FINAL)
    Q_PROPERTY(qreal shadowOpacity MEMBER _shadowOpacity NOTIFY changed FINAL)
    Q_PROPERTY(int radius MEMBER _radius NOTIFY changed FINAL)
    Q_PROPERTY(int bottomLeftRadius MEMBER _bottomLeftRadius NOTIFY changed FINAL)
    Q_PROPERTY(int bottomRightRadius MEMBER _bottomRightRadius NOTIFY changed FINAL)

public:
    explicit BubbleFrame(QQuickItem* parent = nullptr);

signals:
    void changed();

protected:
    void updatePolish() override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void geometryChange(const QRectF& geometry, const QRectF& previous) override;
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData*) override;

private:
    QImage paintPatch(qreal ratio) const;

    QColor _color;
    QColor _borderColor;
    qreal _shadowOpacity = 0;
    int _radius = 0;
    int _bottomLeftRadius = 0;
    int _bottomRightRadius = 0;
    QImage _patch;
    qint64 _uploadedPatch = 0;
};

}  // namespace ostrel
