#pragma once

#include "support/report.h"

namespace ostrel::bench {

/// The call screen's grid in the real window, on the display that `main` opened.
void measureGrid(Report& report);

}  // namespace ostrel::bench
