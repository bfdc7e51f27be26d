#include "windows_runner/win32_window.h"

#include <dwmapi.h>
#include <shellscalingapi.h>

#include <bit>
#include <utility>

#include "windows_runner/resource.h"

namespace ostrel {
namespace {

/// DWMWA_USE_IMMERSIVE_DARK_MODE, which older SDKs lack.
constexpr DWORD kUseImmersiveDarkMode = 20;

/// Keeps the window class registered from the first window until no `Win32Window` is left.
class WindowClassRegistration {
public:
    static constexpr auto kClassName = L"OSTREL_MAIN_WINDOW";

    static WindowClassRegistration& Instance() {
        static WindowClassRegistration registration;
        return registration;
    }

    void AddWindow() { ++_liveWindows; }
    void RemoveWindow() { --_liveWindows; }

    void Register(WNDPROC procedure) {
        if (_registered) return;
        WNDCLASSW windowClass{};
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(OSTREL_ICON_ID));
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kClassName;
        RegisterClassW(&windowClass);
        _registered = true;
    }

    void UnregisterIfUnused() {
        if (_liveWindows > 0 || !_registered) return;
        UnregisterClassW(kClassName, GetModuleHandleW(nullptr));
        _registered = false;
    }

private:
    bool _registered = false;
    int _liveWindows = 0;
};

/// Lets the title bar and the frame scale on the early versions of Windows 10 that need to be asked.
void EnableFrameScaling(HWND window) {
    const HMODULE user32 = LoadLibraryW(L"User32.dll");
    if (!user32) return;
    if (const FARPROC enable = GetProcAddress(user32, "EnableNonClientDpiScaling"))
        std::bit_cast<BOOL(WINAPI*)(HWND)>(enable)(window);
    FreeLibrary(user32);
}

UINT DpiNearest(Win32Window::Point point) {
    const HMONITOR monitor =
        MonitorFromPoint({static_cast<LONG>(point.x), static_cast<LONG>(point.y)}, MONITOR_DEFAULTTONEAREST);
    UINT horizontal = 0;
    UINT vertical = 0;
    return SUCCEEDED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &horizontal, &vertical))
               ? horizontal
               : USER_DEFAULT_SCREEN_DPI;
}

}  // namespace

Win32Window::Win32Window() {
    WindowClassRegistration::Instance().AddWindow();
}

Win32Window::~Win32Window() {
    WindowClassRegistration::Instance().RemoveWindow();
    Destroy();
}

bool Win32Window::Create(const std::wstring& title, Point origin, Size size) {
    Destroy();
    WindowClassRegistration::Instance().Register(WindowProcedure);

    const auto scaled = [dpi = DpiNearest(origin)](unsigned logical) {
        return static_cast<int>(logical * dpi / USER_DEFAULT_SCREEN_DPI);
    };
    const HWND window =
        CreateWindowExW(0, WindowClassRegistration::kClassName, title.c_str(), WS_OVERLAPPEDWINDOW,
                        scaled(origin.x), scaled(origin.y), scaled(size.width), scaled(size.height), nullptr,
                        nullptr, GetModuleHandleW(nullptr), this);
    if (!window) return false;
    ApplySystemTheme(window);
    return OnWindowCreated();
}

bool Win32Window::Show() {
    return ShowWindow(_window, SW_SHOWNORMAL);
}

void Win32Window::Destroy() {
    _content = nullptr;
    OnWindowDestroyed();
    if (_window) DestroyWindow(std::exchange(_window, nullptr));
    WindowClassRegistration::Instance().UnregisterIfUnused();
}

RECT Win32Window::ClientArea() const {
    RECT area{};
    GetClientRect(_window, &area);
    return area;
}

void Win32Window::AttachContent(HWND child) {
    _content = child;
    SetParent(child, _window);
    FitContent();
    SetFocus(child);
}

void Win32Window::FitContent() {
    const RECT area = ClientArea();
    MoveWindow(_content, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
}

LRESULT CALLBACK Win32Window::WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        EnableFrameScaling(window);
        self->_window = window;
    } else if (auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
        return self->HandleMessage(window, message, wparam, lparam);
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_DESTROY:
            _window = nullptr;
            Destroy();
            if (_quitWhenClosed) PostQuitMessage(0);
            return 0;
        case WM_DPICHANGED: {
            const RECT& suggested = *reinterpret_cast<const RECT*>(lparam);
            SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                         suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_SIZE:
            if (_content) FitContent();
            return 0;
        case WM_ACTIVATE:
            // Taking the focus while being deactivated would pull the activation back from a dialog of our
            // own.
            if (_content && LOWORD(wparam) != WA_INACTIVE) SetFocus(_content);
            return 0;
        case WM_DWMCOLORIZATIONCOLORCHANGED: ApplySystemTheme(window); return 0;
        default: return DefWindowProcW(window, message, wparam, lparam);
    }
}

void Win32Window::ApplySystemTheme(HWND window) {
    DWORD light = 0;
    DWORD size = sizeof light;
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size) != ERROR_SUCCESS)
        return;
    const BOOL dark = light == 0;
    DwmSetWindowAttribute(window, kUseImmersiveDarkMode, &dark, sizeof dark);
}

}  // namespace ostrel
