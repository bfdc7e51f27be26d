#pragma once

#include "base/provider.h"
#include "core/view/view.h"

namespace ostrel::call {

/// Remote control as the call views show it. The inert default offers nothing, so that no view shows a way
/// to remote control until it is installed, which puts its own in place.
class CallRemoteControl {
public:
    /// What the call overlay lays around the pages: the red bar above them while this desktop is controlled,
    /// and the consent prompt over them.
    struct OverlayViews {
        View banner;
        View prompt;
    };

    virtual ~CallRemoteControl() = default;

    /// For one overlay; the two views share their controller.
    virtual OverlayViews overlayViews() { return {}; }
    /// What lies over the big tile of another participant's shared screen: the request, the control, and the
    /// layer that sends the input.
    virtual View sharedScreen(const QString& /*identity*/) { return {}; }
};

extern const Provider<CallRemoteControl> callRemoteControlProvider;

}  // namespace ostrel::call
