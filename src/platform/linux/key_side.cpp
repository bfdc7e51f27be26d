#include "platform/key_side.h"

namespace ostrel {

KeySide modifierSide(quint32 nativeScanCode) {
    // X11 and Wayland both report the evdev code plus 8 as the scan code.
    switch (nativeScanCode) {
        case 50:   // Shift_L
        case 37:   // Control_L
        case 64:   // Alt_L
        case 133:  // Super_L
            return KeySide::left;
        case 62:   // Shift_R
        case 105:  // Control_R
        case 108:  // Alt_R
        case 134:  // Super_R
            return KeySide::right;
        default: return KeySide::none;
    }
}

}  // namespace ostrel
