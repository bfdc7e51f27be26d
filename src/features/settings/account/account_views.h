#pragma once

#include "base/provider.h"
#include "core/view/view.h"

namespace ostrel {

View accountScreen(ProviderScope& scope);

}  // namespace ostrel
