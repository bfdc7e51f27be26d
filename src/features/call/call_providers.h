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

/// How long the quit of the application waits for the call's leave.
inline constexpr Duration kExitLeaveLimit = 3s;

/// Hangs up the call of `scope`, if any, and runs the event loop until its leave has reached the server, at
/// most `limit`. For the quit, after the message loop has ended.
void leaveCallBeforeExit(ProviderScope& scope, Duration limit = kExitLeaveLimit);

}  // namespace ostrel::call
