#pragma once

#include <functional>
#include <optional>

#include "base/provider.h"
#include "base/task.h"
#include "core/view/view.h"

namespace ostrel {

struct OperatorSettings;

/// What the bridges add to the login screen; `app/` fills it in.
struct LoginSeams {
    /// Creates an account while connecting WhatsApp. Yields true if the user would rather create it by hand.
    std::function<Task<bool>()> startWithInstantAccount;
    /// The homeserver on which the user has asked to create an account; each wish is handed out once.
    std::function<std::optional<QString>()> takeLoginPreset;
};

extern const Provider<LoginSeams> loginSeamsProvider;
extern const Provider<OperatorSettings> operatorSettingsProvider;

View loginScreen(ProviderScope& scope);

/// Finishes when the sheet closes.
Task<> showAccountSwitcher(ProviderScope& scope);

}  // namespace ostrel
