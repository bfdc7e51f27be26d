#pragma once

#include <deque>
#include <functional>

#include <QHash>

#include "features/chat/timeline/timeline_row.h"

class QQmlComponent;
class QQuickItem;

namespace ostrel {

/// Makes the items of a list's rows, and keeps those that left the screen for the next row of the same kind.
class RowPool {
public:
    using HeightWatcher = std::function<void(const QQuickItem&)>;

    RowPool(QQuickItem& list, HeightWatcher onHeightChanged)
        : _list(list), _onHeightChanged(std::move(onHeightChanged)) {}

    QQmlComponent* delegate(TimelineRow::Kind kind) const { return _delegates.value(kind); }
    void setDelegate(TimelineRow::Kind kind, QQmlComponent* delegate) { _delegates.insert(kind, delegate); }

    /// A child of the list that shows `row` and has its final height.
    QQuickItem& acquire(const TimelineRow& row);
    /// `row` is what `item` shows.
    void release(QQuickItem& item, const TimelineRow& row);

    /// Has `item` show another row of the same `TimelineRow::Kind`, at the list's present width.
    void rebind(QQuickItem& item, const TimelineRow& row) const;
    void fitWidth(QQuickItem& item) const;

private:
    /// Bubbles of different kinds share too little to be worth converting.
    using Shape = std::pair<TimelineRow::Kind, BubbleKind>;

    struct Spare {
        Shape shape;
        QQuickItem* item;
    };

    QQuickItem& create(const TimelineRow& row);

    QQuickItem& _list;
    HeightWatcher _onHeightChanged;
    QHash<TimelineRow::Kind, QQmlComponent*> _delegates;
    /// Most recently used first.
    std::deque<Spare> _spares;
};

}  // namespace ostrel
