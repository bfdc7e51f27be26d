#pragma once

#include "base/clock.h"
#include "base/provider.h"

namespace ostrel::call {

/// Makes calls go over MatrixRTC on the accounts' clients, with the media in ostrel-media, unless a test has
/// put its own backend there first. For `app/`, before anything asks for the call.
void installCallBackend(ProviderScope& scope);

/// How long the quit of the application waits for the call's leave.
inline constexpr Duration kExitLeaveLimit = 3s;

/// Hangs up the call of `scope`, if any, and runs the event loop until its leave has reached the server, at
/// most `limit`. For the quit, after the message loop has ended.
void leaveCallBeforeExit(ProviderScope& scope, Duration limit = kExitLeaveLimit);

}  // namespace ostrel::call
