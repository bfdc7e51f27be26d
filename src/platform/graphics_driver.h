#pragma once

namespace ostrel {

/// Whether the UI thread would load the graphics driver for the first window, which then takes most of the
/// time that such a window needs, and `loadGraphicsDriver` can do that ahead on a thread of the start's own.
bool canLoadGraphicsDriverAhead();

/// Loads the system's graphics driver, sets it up for the application's display, and has Qt learn whether it
/// may draw on a thread of its own. Only where `canLoadGraphicsDriverAhead`, once the application object
/// exists, and never after it; no window may be made before it has returned, as Qt reads what it learnt.
void loadGraphicsDriver();

}  // namespace ostrel
