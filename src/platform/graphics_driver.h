#pragma once

namespace ostrel {

/// Whether the UI thread would load the graphics driver for the first window, which then takes most of the
/// time that such a window needs, and `loadGraphicsDriver` can do that ahead on a thread of the start's own.
bool canLoadGraphicsDriverAhead();

/// Loads the system's graphics driver and sets it up for the application's display. The window's calls wait
/// for it. Only where `canLoadGraphicsDriverAhead`, once the application object exists, and never after it.
void loadGraphicsDriver();

}  // namespace ostrel
