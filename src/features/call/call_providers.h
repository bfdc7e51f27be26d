#pragma once

#include "base/clock.h"
#include "base/provider.h"
#include "features/call/controller/call_backend.h"
#include "features/call/controller/call_controller.h"

namespace ostrel::call {

/// Calls over MatrixRTC on the accounts' clients, with the media in ostrel-media.
extern const Provider<CallBackend> callBackendProvider;
/// The application's one call.
extern const Provider<CallController> callControllerProvider;

/// Hangs up the call of `scope`, if any, for the quit, after the message loop has ended. Nothing waits: the
/// media helper, whose input closes as the call's objects go, leaves the media room by itself, and the
/// membership's delayed leave withdraws it at the server within seconds.
void leaveCallBeforeExit(ProviderScope& scope);

}  // namespace ostrel::call
