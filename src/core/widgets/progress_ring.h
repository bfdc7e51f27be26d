#pragma once

#include <QQuickPaintedItem>

namespace ostrel {

/// An arc that begins `startAngle` degrees after twelve o'clock and runs clockwise over `value` of the
/// circle.
class ProgressRing : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal value MEMBER _value NOTIFY changed FINAL)
    Q_PROPERTY(qreal startAngle MEMBER _startAngle NOTIFY changed FINAL)
    Q_PROPERTY(qreal strokeWidth MEMBER _strokeWidth NOTIFY changed FINAL)
    Q_PROPERTY(QColor color MEMBER _color NOTIFY changed FINAL)

public:
    explicit ProgressRing(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    qreal _value = 0;
    qreal _startAngle = 0;
    qreal _strokeWidth = 2;
    QColor _color;
};

}  // namespace ostrel
