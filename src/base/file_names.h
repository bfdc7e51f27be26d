#pragma once

#include <QString>

namespace ostrel {

/// Makes a name chosen by a stranger safe as one file name on Windows and Linux alike: no separators, control
/// or direction characters, device names or trailing dots, and short enough. Gives `fallback` if nothing is
/// left.
QString safeFileName(const QString& name, const QString& fallback = QStringLiteral("attachment"));

/// From the last dot on, dot included; empty if there is none or the name only starts with one.
QString fileExtension(const QString& name);

}  // namespace ostrel
