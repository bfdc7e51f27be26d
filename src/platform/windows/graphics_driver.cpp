#include "platform/graphics_driver.h"

namespace ostrel {

// Qt Quick draws with Direct3D here, which is part of the system and quickly loaded.
bool canLoadGraphicsDriverAhead() {
    return false;
}

void loadGraphicsDriver() {}

}  // namespace ostrel
