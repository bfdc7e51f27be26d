#include "core/overlays/tab_fence.h"

#include <private/qquickitem_p.h>

namespace ostrel {

TabFence::TabFence(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemIsFocusScope);
    QQuickItemPrivate::get(this)->isTabFence = true;  // what Qt's own popups use
}

}  // namespace ostrel
