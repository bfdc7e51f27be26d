#pragma once

#include "base/clock.h"
#include "base/provider.h"

namespace ostrel::call {

/// Makes calls go over MatrixRTC on the accounts' clients, with the media in ostrel-media, unless a test has
/// put its own backend there first. For `app/`, before anything asks for the call.
void installCallBackend(ProviderScope& scope);

/// Hangs up the call of `scope`, if any, for the quit, after the message loop has ended. Nothing waits: the
/// media helper, whose input closes as the call's objects go, leaves the media room by itself, and the
/// membership's delayed leave withdraws it at the server within seconds.
void leaveCallBeforeExit(ProviderScope& scope);

}  // namespace ostrel::call
