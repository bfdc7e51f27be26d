#pragma once

#include "base/provider.h"
#include "core/view/view.h"

namespace ostrel {

/// Starts what reports need beside their port: the shortcut of the window, and the automatic reporter with
/// its hint and its link to the accounts.
void installFeedback(ProviderScope& scope);

View diagnoseEinstellungen(ProviderScope& scope);
View protokollAnsicht(ProviderScope& scope);

}  // namespace ostrel
