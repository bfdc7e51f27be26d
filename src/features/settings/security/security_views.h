/*
 * Declares functions that build settings pages from a scope's providers.
 */
#pragma once

#include "core/view/view.h"

namespace ostrel {

class ProviderScope;

View securityScreen(ProviderScope& scope);
View sessionsScreen(ProviderScope& scope);
View appLockScreen(ProviderScope& scope);

}  // namespace ostrel
