#pragma once

#include "base/observable.h"
#include "base/provider.h"

namespace ostrel {

/// What the system knows of its network. Where it cannot tell, it is online and not metered.
struct Connectivity {
    bool online = true;
    bool metered = false;

    bool operator==(const Connectivity&) const = default;
};

extern const Provider<Observable<Connectivity>> connectivityProvider;

}  // namespace ostrel
