#include "core/view/accessible_items.h"

#include <private/qaccessiblequickitem_p.h>
#include <private/qquickitem_p.h>

#include <QAccessible>

namespace ostrel {
namespace {

QAccessibleInterface* accessibleItem(const QString& /*className*/, QObject* object) {
    auto* item = qobject_cast<QQuickItem*>(object);
    // An item without accessible content goes on to Qt's own factory, which has none for it either.
    if (!item || !QQuickItemPrivate::get(item)->isAccessible) return nullptr;
    return new QAccessibleQuickItem(item);
}

}  // namespace

void installAccessibleItems() {
    static const bool installed = [] {
        QAccessible::installFactory(accessibleItem);
        return true;
    }();
    Q_UNUSED(installed);
}

}  // namespace ostrel
