#pragma once

#include "base/provider.h"
#include "core/router/route.h"

namespace ostrel {

/// The global search. Its location may give a text as "q", and "scope=people" to begin among the people.
View searchScreen(ProviderScope& scope, const RouteMatch& match);

}  // namespace ostrel
