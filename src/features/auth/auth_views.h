#pragma once

#include "base/provider.h"
#include "base/task.h"
#include "core/view/view.h"

namespace ostrel {

struct OperatorSettings;

extern const Provider<OperatorSettings> operatorSettingsProvider;

View loginScreen(ProviderScope& scope);

/// Finishes when the sheet closes.
Task<> showAccountSwitcher(ProviderScope& scope);

}  // namespace ostrel
