#pragma once

#include <cstdlib>
#include <memory>

#include "windows_runner/engine_project.h"
#include "windows_runner/view_controller.h"
#include "windows_runner/win32_window.h"

namespace ostrel {

/// The window that holds the engine's view. It shows itself at the first frame, and the engine ends with it.
class EngineWindow final : public Win32Window {
public:
    explicit EngineWindow(EngineProject project) : _project(std::move(project)) {}
    ~EngineWindow() override;

    /// What the process should end with, once the window is closed.
    int ExitCode() const { return _exitCode; }

private:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
    bool OnWindowCreated() override;
    void OnWindowDestroyed() override;

    void CloseWith(int exitCode);

    const EngineProject _project;
    std::unique_ptr<ViewController> _controller;
    int _exitCode = EXIT_SUCCESS;
};

}  // namespace ostrel
