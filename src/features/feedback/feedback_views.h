#pragma once

#include "base/provider.h"
#include "core/view/view.h"

namespace ostrel {

/// Makes reports reachable: the port of earlier features, the shortcut of the window and the automatic
/// reporter's link to the accounts.
void installFeedback(ProviderScope& scope);

View diagnoseEinstellungen(ProviderScope& scope);
View protokollAnsicht(ProviderScope& scope);

}  // namespace ostrel
