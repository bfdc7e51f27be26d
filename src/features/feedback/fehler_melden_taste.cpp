/*
 * Watches key presses and opens the report sheet on the shortcut, swallowing that one event and
 * passing on everything else.
 */
#include "features/feedback/fehler_melden_taste.h"

#include <QKeyEvent>

#include "core/lock/lock_state.h"
#include "features/feedback/fehler_melden.h"

namespace ostrel {

bool FehlerMeldenTaste::eventFilter(QObject*, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    // The comparison below is exact, so Ctrl+Alt+Shift+F does not match; only the keypad flag is
    // ignored.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const bool passt = key->key() == Qt::Key_F && (modifiers == (Qt::ControlModifier | Qt::ShiftModifier) ||
                                                   modifiers == (Qt::MetaModifier | Qt::ShiftModifier));
    if (!passt || key->isAutoRepeat() || _lock.isLocked()) return false;
    _melden.oeffne().detach();
    return true;
}

}  // namespace ostrel
