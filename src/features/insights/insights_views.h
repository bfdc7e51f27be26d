/*
 * Declares the function that makes the insights screen's view.
 */
#pragma once

#include "base/provider.h"
#include "core/view/view.h"

namespace ostrel {

View insightsScreen(ProviderScope& scope);

}  // namespace ostrel
