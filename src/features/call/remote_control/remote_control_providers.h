#pragma once

#include "base/provider.h"
#include "features/call/remote_control/remote_control_controller.h"

namespace ostrel::call {

/// Whether Ctrl+Alt+Esc ends a controlled session also while another application is in front: the
/// injectors poll the key through the system.
inline constexpr bool kGlobalPanic = true;

/// How this desktop is injected into; tests put their own.
struct RcInjectors {
    platform::InputInjectorFactory make = platform::createInputInjector;
};
extern const Provider<RcInjectors> injectorFactoryProvider;

/// The encryption that grants travel by: that of the account which holds the call.
extern const Provider<RcAccount> rcAccountProvider;

/// The remote-control session of the whole run, following the call, the lock and the notice's Stop.
extern const Provider<RemoteControlController> remoteControlProvider;

/// Starts remote control with the application, and hands the call views what they show of it. Until then no
/// view shows a way to it. Before the call views are made.
void installRemoteControl(ProviderScope& scope);

}  // namespace ostrel::call
