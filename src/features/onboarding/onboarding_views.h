/*
 * Offers the first-run screen, built from what a scope provides.
 */
#pragma once

#include "base/provider.h"
#include "core/view/view.h"

namespace ostrel {

View onboardingScreen(ProviderScope& scope);

}  // namespace ostrel
