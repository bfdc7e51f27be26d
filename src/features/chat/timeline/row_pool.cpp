/*
 * Keeps hidden row items in stock, so that scrolling can reuse them instead of building new ones.
 * acquire() takes a spare of the same shape or has create() build one from its kind's delegate,
 * and release() hides an item and puts it in front of the spares. An item is settled whenever its
 * row or width has changed, so its height can be read at once.
 */
#include "features/chat/timeline/row_pool.h"

#include <QQmlComponent>
#include <QQmlInfo>
#include <QQuickItem>

namespace ostrel {
namespace {

constexpr std::size_t kMaxSpares = 48;

/// Positioners work out their size just before the next frame; the list needs it to place the next row.
void settle(QQuickItem& item) {
    for (QQuickItem* child : item.childItems()) {
        if (child->isVisible()) settle(*child);
    }
    // The children were settled first, since a positioner derives its size from theirs.
    if (item.inherits("QQuickBasePositioner") || item.inherits("QQuickLayout")) item.ensurePolished();
}

}  // namespace

QQuickItem& RowPool::acquire(const TimelineRow& row) {
    const auto spare = std::ranges::find(_spares, Shape(row.kind, row.message.kind), &Spare::shape);
    if (spare == _spares.end()) return create(row);

    QQuickItem& item = *spare->item;
    _spares.erase(spare);
    item.setWidth(_list.width());
    item.setProperty("row", QVariant::fromValue(row));
    item.setVisible(true);
    settle(item);
    return item;
}

void RowPool::release(QQuickItem& item, const TimelineRow& row) {
    item.setVisible(false);
    _spares.push_front({Shape(row.kind, row.message.kind), &item});
    if (_spares.size() <= kMaxSpares) return;
    // The 49th spare pushes out the one that was released longest ago.
    _spares.back().item->deleteLater();
    _spares.pop_back();
}

void RowPool::rebind(QQuickItem& item, const TimelineRow& row) const {
    item.setProperty("row", QVariant::fromValue(row));
    settle(item);
}

void RowPool::fitWidth(QQuickItem& item) const {
    if (item.width() == _list.width()) return;
    item.setWidth(_list.width());
    settle(item);
}

QQuickItem& RowPool::create(const TimelineRow& row) {
    QQuickItem* item = nullptr;
    if (QQmlComponent* component = delegate(row.kind)) {
        const QVariantMap properties{{"parent", QVariant::fromValue(&_list)},
                                     {"width", _list.width()},
                                     {"row", QVariant::fromValue(row)}};
        item = qobject_cast<QQuickItem*>(
            component->createWithInitialProperties(properties, component->creationContext()));
        if (!item) qmlWarning(&_list, component->errors());
    }
    // Without a delegate, or when it fails, an empty item takes the row's place, so callers need
    // no null check.
    if (!item) item = new QQuickItem(&_list);
    item->setParent(&_list);
    // Connected once for the item's whole life, as reuse does not pass through here.
    QObject::connect(item, &QQuickItem::heightChanged, &_list, [this, item] { _onHeightChanged(*item); });
    settle(*item);
    return *item;
}

}  // namespace ostrel
