/*
 * Walks an item tree depth first and gathers what does not fit, a parent's findings before its
 * children's.
 */
#include "window/clipped_parts.h"

#include <QQuickWindow>

namespace ostrel::test {

QStringList clippedParts(const QQuickItem& item) {
    if (!item.isVisible()) return {};
    QStringList clipped;
    if (item.inherits("QQuickText")) {
        const QRectF bounds = item.mapRectToScene(item.boundingRect());
        if (item.property("truncated").toBool() || bounds.left() < 0 ||
            bounds.right() > item.window()->width()) {
            clipped.append(item.property("text").toString());
        }
    }
    // One unit of shortfall is tolerated: with an implicit height of 20, a height of 19 passes and
    // 18.5 is reported.
    if (item.parentItem() && item.parentItem()->inherits("QQuickLayout") &&
        item.height() < item.implicitHeight() - 1) {
        clipped.append(QLatin1String(item.metaObject()->className()));
    }
    for (const QQuickItem* child : item.childItems()) clipped += clippedParts(*child);
    return clipped;
}

}  // namespace ostrel::test
