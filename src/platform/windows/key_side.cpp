#include "platform/key_side.h"

namespace ostrel {

KeySide modifierSide(quint32 nativeScanCode) {
    // Scan codes of set 1; 0x100 is the flag of an extended key, which tells the right Control and Alt keys
    // from the left ones.
    switch (nativeScanCode) {
        case 0x2A:   // left Shift
        case 0x1D:   // left Control
        case 0x38:   // left Alt
        case 0x15B:  // left Windows key
            return KeySide::left;
        case 0x36:   // right Shift
        case 0x11D:  // right Control
        case 0x138:  // right Alt
        case 0x15C:  // right Windows key
            return KeySide::right;
        default: return KeySide::none;
    }
}

}  // namespace ostrel
