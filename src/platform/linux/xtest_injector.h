#pragma once

#include "platform/input_injector.h"

namespace ostrel::platform {

/// Injects through the X server's XTest extension, on the X display of `DISPLAY`. A screen is the monitor
/// of that index as RandR lists it, a window the X window of that id. Throws `Error` without an X server
/// or XTest.
std::unique_ptr<InputInjector> createXTestInjector(const QString& sourceId, bool window);

}  // namespace ostrel::platform
