#pragma once

#include "base/provider.h"
#include "base/task.h"
#include "core/ports/port.h"
#include "core/view/view.h"

namespace ostrel {

/// What earlier features may ask of spaces.
class SpacesPort : public Port {
    Q_OBJECT

public:
    /// Takes the chat list's place in the home layout that puts spaces first.
    virtual View overview() { return {}; }
    virtual Detached showCreateSpaceDialog() { return {}; }
};

extern const Provider<SpacesPort> spacesPortProvider;

}  // namespace ostrel
