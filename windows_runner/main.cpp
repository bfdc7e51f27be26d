#include <windows.h>

#include <objbase.h>

#include <cstdio>
#include <cstdlib>

#include "windows_runner/arguments.h"
#include "windows_runner/console.h"
#include "windows_runner/engine_window.h"

using namespace ostrel;

namespace {

constexpr Win32Window::Point kWindowOrigin = {10, 10};
constexpr Win32Window::Size kWindowSize = {1280, 720};

int RunWindow() {
    EngineProject project(L"data");
    project.arguments = CommandLineArgumentsUtf8();

    EngineWindow window(std::move(project));
    if (!window.Create(L"Ostrel", kWindowOrigin, kWindowSize)) return EXIT_FAILURE;
    window.SetQuitWhenClosed(true);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return window.ExitCode();
}

/// The engine has saved and closed everything by now. An ordinary exit would go on to unload the libraries,
/// and MinGW's C++ runtime can hang there for good once Qt's render thread has run.
void EndProcess(int exitCode) {
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), exitCode);
}

}  // namespace

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
    // The working directory is searched for no library, whoever asks for one.
    SetDllDirectoryW(L"");
    if (!AttachParentConsole() && IsDebuggerPresent()) AttachDebugConsole();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const int exitCode = RunWindow();
    CoUninitialize();
    EndProcess(exitCode);
    return exitCode;
}
