#include "core/overlays/tab_fence.h"

#include <private/qquickitem_p.h>

namespace ostrel {

TabFence::TabFence(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemIsFocusScope);
    QQuickItemPrivate::get(this)->isTabFence = true;  // what Qt's own popups use
}

/// Tab gets here while the focus is on something that is no tab stop. Qt would then start over in the window.
void TabFence::keyPressEvent(QKeyEvent* event) {
    event->setAccepted(event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab);
    if (!event->isAccepted()) return;
    const bool forward = event->key() == Qt::Key_Tab && !event->modifiers().testFlag(Qt::ShiftModifier);
    QQuickItemPrivate::focusNextPrev(window()->activeFocusItem(), forward);
}

}  // namespace ostrel
