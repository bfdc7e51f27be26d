#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QVariantAnimation>

class QQuickFlickable;

namespace ostrel {

/// Makes the wheel move a `Flickable` as desktops do: a fixed distance per notch, and no momentum.
class WheelScroll : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* target READ target WRITE setTarget FINAL)
    Q_PROPERTY(bool animated MEMBER _animated FINAL)

public:
    explicit WheelScroll(QObject* parent = nullptr);

    QQuickItem* target() const;
    void setTarget(QQuickItem* target);

    /// Moves towards the end by `distance`, as far as the content goes.
    Q_INVOKABLE void scrollBy(qreal distance);

    /// Scrolls as little as it takes to show `item`, if that is part of the content.
    Q_INVOKABLE void reveal(QQuickItem* item);

signals:
    /// The user has moved the content.
    void scrolled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QQuickFlickable& flickable() const;
    bool isHorizontal() const;
    /// The part of `distance` that the content has room for.
    qreal possible(qreal distance) const;
    void move(qreal distance);

    QPointer<QQuickItem> _target;
    bool _animated = true;
    QVariantAnimation _glide;
    qreal _glided = 0;
};

}  // namespace ostrel
