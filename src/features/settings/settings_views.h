/*
 * Declares the functions that turn a ProviderScope into a settings page with its controller, so
 * that callers need to include none of the controllers' headers.
 */
#pragma once

#include "base/provider.h"
#include "core/view/view.h"

namespace ostrel {

View settingsScreen(ProviderScope& scope);
View appearanceScreen(ProviderScope& scope);
View notificationsScreen(ProviderScope& scope);
View hiddenChatsScreen(ProviderScope& scope);
View chatPrefsScreen(ProviderScope& scope);
View permissionsScreen(ProviderScope& scope);
View aboutScreen(ProviderScope& scope);
View licencesScreen(ProviderScope& scope);

/// All accesses, as the first-run flow shows them.
View prominentAccessList(ProviderScope& scope);

}  // namespace ostrel
