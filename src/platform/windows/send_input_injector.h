#pragma once

#include <optional>

#include <QPoint>
#include <QRect>

#include "platform/input_injector.h"

namespace ostrel::platform {

/// Injects through `SendInput`. A screen is the monitor of that index in the order in which the system
/// enumerates its monitors, as the capture source list has it; a window is the window of that handle. Throws
/// `Error` for an id that names neither.
std::unique_ptr<InputInjector> createSendInputInjector(const QString& sourceId, bool window);

/// A desktop pixel in the 0 to 65535 units of absolute pointer input over the virtual desktop `desk`.
QPoint virtualDeskAbsolute(QPoint pixel, const QRect& desk);

}  // namespace ostrel::platform
