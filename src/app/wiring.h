#pragma once

#include "base/provider.h"

class QObject;

namespace ostrel {

/// Starts the services that run for as long as the application does, installs the ports through which earlier
/// features reach later ones, and connects what no feature can connect by itself. The connections end with
/// `context`.
void wireFeatures(ProviderScope& scope, QObject& context);

}  // namespace ostrel
