/*
 * Finds out whether an item shows within its nearest clipping ancestor, and repeats that check for
 * each frame of the window it is in.
 */
#include "core/media/in_view_watcher.h"

#include <QQuickWindow>

#include "base/observable.h"

namespace ostrel {

bool isRowInView(const QRectF& row, QSizeF viewport) {
    return row.intersects({{0, 0}, viewport});
}

bool isInView(const QQuickItem& item) {
    if (!item.isVisible() || !item.window()) return false;
    // The search starts at the parent, so the item's own clipping does not count. Without a
    // clipping ancestor, a visible item counts as in view.
    const QQuickItem* viewport = item.parentItem();
    while (viewport && !viewport->clip()) viewport = viewport->parentItem();
    return !viewport || isRowInView(item.mapRectToItem(viewport, item.boundingRect()), viewport->size());
}

void InViewWatcher::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickItem::itemChange(change, data);
    if (change != ItemSceneChange) return;
    disconnect(_frames);
    if (data.window)
        _frames = connect(data.window, &QQuickWindow::afterAnimating, this, &InViewWatcher::check);
}

void InViewWatcher::check() {
    if (assign(_inView, isInView(*this))) emit inViewChanged();
}

}  // namespace ostrel
