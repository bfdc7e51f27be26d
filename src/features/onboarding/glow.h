#pragma once

#include <QQuickPaintedItem>

namespace ostrel {

/// A disc of 420 pixels under a wide blur, drawn as the gradient that this comes to, so that it needs no
/// shader.
class Glow : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color MEMBER _color NOTIFY colorChanged)

public:
    explicit Glow(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

signals:
    void colorChanged();

private:
    QColor _color;
};

}  // namespace ostrel
