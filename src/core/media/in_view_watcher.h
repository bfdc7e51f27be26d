#pragma once

#include <QQuickItem>

namespace ostrel {

/// Whether `row` and a viewport of that size at the origin share more than an edge.
bool isRowInView(const QRectF& row, QSizeF viewport);

/// Whether `item` is visible, and some of it lies within the nearest item that clips it, such as its list.
bool isInView(const QQuickItem& item);

/// Tells whether its own area is in view, checked before each frame.
class InViewWatcher : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool inView READ inView NOTIFY inViewChanged FINAL)

public:
    using QQuickItem::QQuickItem;

    bool inView() const { return _inView; }

signals:
    void inViewChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    void check();

    QMetaObject::Connection _frames;
    bool _inView = false;
};

}  // namespace ostrel
