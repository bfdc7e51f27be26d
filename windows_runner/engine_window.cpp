#include "windows_runner/engine_window.h"

#include "windows_runner/plugins.h"

namespace ostrel {
namespace {

struct ShowOnFirstFrame {
    EngineWindow* window;
    void operator()() const { window->Show(); }
};

}  // namespace

// Messages arrive while the engine shuts down, and `reset` empties the member before that begins.
EngineWindow::~EngineWindow() {
    _controller.reset();
}

bool EngineWindow::OnWindowCreated() {
    if (!Win32Window::OnWindowCreated()) return false;
    const RECT area = ClientArea();
    _controller = ViewController::Create(
        _project, Handle(), {area.right - area.left, area.bottom - area.top},
        {.firstFrame = ShowOnFirstFrame{this}, .exitRequested = [this](int code) { CloseWith(code); }});
    if (!_controller || !RegisterAllPlugins(*_controller)) return false;
    AttachContent(_controller->View());
    return true;
}

void EngineWindow::OnWindowDestroyed() {
    _controller.reset();
    Win32Window::OnWindowDestroyed();
}

LRESULT EngineWindow::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (_controller) {
        if (const auto result = _controller->OfferMessage(window, message, wparam, lparam)) return *result;
        if (message == WM_FONTCHANGE) _controller->ReloadSystemFonts();
    }
    // When the user signs out of Windows, the process is ended right after this message, without a WM_CLOSE.
    if (message == WM_ENDSESSION && wparam) {
        Destroy();
        return 0;
    }
    return Win32Window::HandleMessage(window, message, wparam, lparam);
}

void EngineWindow::CloseWith(int exitCode) {
    _exitCode = exitCode;
    PostMessageW(Handle(), WM_CLOSE, 0, 0);
}

}  // namespace ostrel
