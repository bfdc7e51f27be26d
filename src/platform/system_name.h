#pragma once

#include <QString>

namespace ostrel {

/// The operating system that runs, in lower case: "windows" or "linux".
QString systemName();

}  // namespace ostrel
