#pragma once

#include <windows.h>

/// An application library that does nothing by itself, and writes what its host does to `calls.txt` beside
/// it.
namespace ostrel::test::fake_app {

/// Sent to the host's window, these make the engine act.
inline constexpr UINT kDrawFrame = WM_APP;
inline constexpr UINT kRequestExit = WM_APP + 1;  ///< With the exit code as `wparam`.

}  // namespace ostrel::test::fake_app
