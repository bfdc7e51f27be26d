#pragma once

#include "base/provider.h"
#include "core/view/view.h"

namespace ostrel {

/// The page "AI & voice messages", at "/settings/ai".
View aiSettingsScreen(ProviderScope& scope);

}  // namespace ostrel
