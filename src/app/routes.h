#pragma once

#include <optional>

#include <QString>

#include "base/provider.h"

namespace ostrel {

/// What decides where the user may be.
struct Access {
    bool signedIn = false;
    bool needsOnboarding = false;
};

/// Where to send a user who asks for `path`, if not there.
std::optional<QString> redirectFor(const QString& path, Access access);

/// Gives the router the route table and its first location.
void startRouter(ProviderScope& scope);

}  // namespace ostrel
