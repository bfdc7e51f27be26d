#pragma once

#include "base/provider.h"
#include "core/ports/port.h"
#include "core/view/view.h"

namespace ostrel {

/// What the settings may ask of stickers.
class StickersPort : public Port {
    Q_OBJECT

public:
    /// The section of the chat preferences, with its own header.
    virtual View settingsSection() { return {}; }
};

extern const Provider<StickersPort> stickersPortProvider;

}  // namespace ostrel
