#pragma once

#include <QtGlobal>

namespace ostrel {

/// Which key of a pair a key event comes from, where the keyboard has two of it.
enum class KeySide { none, left, right };

/// The side of the Shift, Control, Alt or system key that a key event's native scan code names, as this
/// system's windowing reports it; none for any other key, and where the event carries no scan code.
KeySide modifierSide(quint32 nativeScanCode);

}  // namespace ostrel
