#pragma once

namespace ostrel {

/// Loads the system's graphics driver and sets it up for the application's display, which the first window
/// otherwise does on the UI thread, and which takes most of the time that such a window needs. For a thread
/// of the start's own: the window's calls wait for it. Does nothing where Qt Quick would not draw with that
/// driver. Only once the application object exists, and never after it.
void loadGraphicsDriver();

}  // namespace ostrel
