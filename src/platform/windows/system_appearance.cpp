#include "platform/system_appearance.h"

#include <qt_windows.h>

namespace ostrel {

bool SystemAppearance::animationsAreOff() {
    BOOL animates = TRUE;
    SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animates, 0);
    return !animates;
}

}  // namespace ostrel
