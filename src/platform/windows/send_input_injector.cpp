#include "platform/windows/send_input_injector.h"

#include <windows.h>

#include <dwmapi.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/error.h"

namespace ostrel::platform {

namespace {

constexpr int kWheelNotch = WHEEL_DELTA;

QRect rectOf(const RECT& rect) {
    return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
}

QRect virtualScreen() {
    return QRect(GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                 GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
}

/// The monitors in the order in which the capture source list numbers them.
std::vector<QRect> monitors() {
    std::vector<QRect> found;
    const auto add = [](HMONITOR monitor, HDC, LPRECT, LPARAM list) -> BOOL {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (GetMonitorInfoW(monitor, &info))
            reinterpret_cast<std::vector<QRect>*>(list)->push_back(rectOf(info.rcMonitor));
        return TRUE;
    };
    EnumDisplayMonitors(nullptr, nullptr, add, reinterpret_cast<LPARAM>(&found));
    return found;
}

/// What the capture of a window shows: without the invisible border that the system adds round it.
std::optional<QRect> windowArea(HWND window) {
    RECT area{};
    if (FAILED(DwmGetWindowAttribute(window, DWMWA_EXTENDED_FRAME_BOUNDS, &area, sizeof area)) &&
        !GetWindowRect(window, &area))
        return std::nullopt;
    if (area.right <= area.left || area.bottom <= area.top) return std::nullopt;
    return rectOf(area);
}

HWND topLevelOf(HWND window) {
    return window ? GetAncestor(window, GA_ROOT) : nullptr;
}

bool isOwn(HWND top) {
    DWORD process = 0;
    GetWindowThreadProcessId(top, &process);
    return process == GetCurrentProcessId();
}

void send(std::vector<INPUT>& inputs) {
    if (inputs.empty()) return;
    SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
}

INPUT keyInput(WORD scan, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wScan = scan;
    input.ki.dwFlags = flags;
    if (!(flags & KEYEVENTF_UNICODE)) {
        // The system itself ignores the virtual key in scan-code mode, but some programs read it from the
        // message, and Wine delivers nothing without it.
        const UINT withPrefix = (flags & KEYEVENTF_EXTENDEDKEY) ? 0xE000 | scan : scan;
        input.ki.wVk = WORD(MapVirtualKeyW(withPrefix, MAPVK_VSC_TO_VK_EX));
        if (!input.ki.wVk) input.ki.wVk = WORD(MapVirtualKeyW(scan, MAPVK_VSC_TO_VK_EX));
    }
    return input;
}

class WindowsInjector final : public InputInjector {
public:
    WindowsInjector(bool window, quint64 number) : _window(window), _number(number) {}

    QSizeF surfaceSize() override {
        const QRect rect = surface();
        return QSizeF(rect.width(), rect.height());
    }

    void movePointer(double x, double y) override {
        const QPoint at = pixel(surface(), x, y);
        if (!mayTarget(at)) return;
        mouse(at, 0);
    }

    void pressButton(PointerButton button, bool down, double x, double y) override {
        const DWORD flag = button == PointerButton::left ? (down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP)
                           : button == PointerButton::middle
                               ? (down ? MOUSEEVENTF_MIDDLEDOWN : MOUSEEVENTF_MIDDLEUP)
                               : (down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP);
        // A release always goes out, so that no button stays held, but where the pointer is: also once the
        // surface is gone.
        const std::optional<QRect> rect = down ? std::optional(surface()) : surfaceIfAny();
        if (rect) {
            const QPoint at = pixel(*rect, x, y);
            if (mayTarget(at)) return mouse(at, flag);
        }
        if (!down) sendMouse(0, 0, 0, flag);
    }

    void wheel(double dx, double dy) override {
        surface();
        POINT at{};
        if (!GetCursorPos(&at) || !mayTarget({at.x, at.y})) return;
        // Positive dy scrolls down, which is the wheel turned towards the user: a negative delta.
        if (dy != 0) sendMouse(0, 0, DWORD(std::lround(-dy * kWheelNotch)), MOUSEEVENTF_WHEEL);
        if (dx != 0) sendMouse(0, 0, DWORD(std::lround(dx * kWheelNotch)), MOUSEEVENTF_HWHEEL);
    }

    void key(std::optional<PhysicalKey> key, bool down, const std::optional<QString>& text) override {
        // A key-up always goes out, so that no key stays held, also once the surface is gone.
        if (down && !focusOnSurface()) return;
        std::vector<INPUT> inputs;
        if (key) {
            DWORD flags = KEYEVENTF_SCANCODE;
            if (key->scan.extended) flags |= KEYEVENTF_EXTENDEDKEY;
            if (!down) flags |= KEYEVENTF_KEYUP;
            inputs.push_back(keyInput(WORD(key->scan.code), flags));
        } else if (down && text) {
            for (const QChar unit : *text) {
                inputs.push_back(keyInput(unit.unicode(), KEYEVENTF_UNICODE));
                inputs.push_back(keyInput(unit.unicode(), KEYEVENTF_UNICODE | KEYEVENTF_KEYUP));
            }
        }
        send(inputs);
    }

    bool focusOnSurface() override {
        const QRect shared = surface();
        const HWND top = topLevelOf(GetForegroundWindow());
        if (!top) {
            POINT at{};
            return !_window && GetCursorPos(&at) && mayTarget({at.x, at.y});
        }
        if (isOwn(top)) return false;
        if (_window) return top == topLevelOf(sharedWindow());
        // A screen: the focused window must lie, at least in part, on it.
        const std::optional<QRect> area = windowArea(top);
        return area && area->intersects(shared);
    }

    bool panicPressed() override {
        const auto held = [](int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; };
        return held(VK_CONTROL) && held(VK_MENU) && held(VK_ESCAPE);
    }

private:
    HWND sharedWindow() const { return reinterpret_cast<HWND>(static_cast<quintptr>(_number)); }

    /// The shared surface as it is now, on the virtual desktop; throws once it is gone.
    QRect surface() const {
        if (_window) {
            const std::optional<QRect> area =
                IsWindow(sharedWindow()) ? windowArea(sharedWindow()) : std::nullopt;
            if (!area) throw Error(QStringLiteral("The shared window is gone"));
            return *area;
        }
        const std::vector<QRect> screens = monitors();
        if (_number >= screens.size()) throw Error(QStringLiteral("The shared screen is gone"));
        return screens[_number];
    }

    std::optional<QRect> surfaceIfAny() const {
        try {
            return surface();
        } catch (const Error&) {
            return std::nullopt;
        }
    }

    /// The pixel at fractions x and y: 1 is the last pixel inside.
    static QPoint pixel(const QRect& rect, double x, double y) {
        const auto along = [](int start, int length, double fraction) {
            return start + int(std::lround(std::clamp(fraction, 0.0, 1.0) * std::max(length - 1, 0)));
        };
        return {along(rect.x(), rect.width(), x), along(rect.y(), rect.height(), y)};
    }

    /// Whether input at this desktop pixel reaches the shared surface and none of this application's windows.
    bool mayTarget(QPoint at) const {
        const HWND top = topLevelOf(WindowFromPoint({at.x(), at.y()}));
        if (top && isOwn(top)) return false;
        return !_window || (top && top == topLevelOf(sharedWindow()));
    }

    void mouse(QPoint at, DWORD buttonFlag) {
        const QPoint absolute = virtualDeskAbsolute(at, virtualScreen());
        sendMouse(absolute.x(), absolute.y(), 0,
                  buttonFlag | MOUSEEVENTF_MOVE | MOUSEEVENTF_VIRTUALDESK | MOUSEEVENTF_ABSOLUTE);
    }

    static void sendMouse(int dx, int dy, DWORD data, DWORD flags) {
        std::vector<INPUT> inputs(1);
        inputs[0].type = INPUT_MOUSE;
        inputs[0].mi.dx = dx;
        inputs[0].mi.dy = dy;
        inputs[0].mi.mouseData = data;
        inputs[0].mi.dwFlags = flags;
        send(inputs);
    }

    bool _window;
    quint64 _number;
};

}  // namespace

QPoint virtualDeskAbsolute(QPoint pixel, const QRect& desk) {
    const auto scaled = [](int value, int from, int length) {
        const double span = std::max(length - 1, 1);
        return int(std::clamp(std::round((value - from) * 65535.0 / span), 0.0, 65535.0));
    };
    return {scaled(pixel.x(), desk.x(), desk.width()), scaled(pixel.y(), desk.y(), desk.height())};
}

std::unique_ptr<InputInjector> createSendInputInjector(const QString& sourceId, bool window) {
    const QString prefix = window ? QStringLiteral("window:") : QStringLiteral("screen:");
    bool ok = false;
    const quint64 number = sourceId.startsWith(prefix) ? sourceId.mid(prefix.size()).toULongLong(&ok) : 0;
    if (!ok || (window && number == 0)) throw Error(QStringLiteral("Unknown shared source %1").arg(sourceId));
    auto injector = std::make_unique<WindowsInjector>(window, number);
    injector->surfaceSize();
    return injector;
}

std::unique_ptr<InputInjector> createInputInjector(const QString& sourceId, bool window) {
    return createSendInputInjector(sourceId, window);
}

// Qt reports the scan code with the extended flag in bit 8.
NativeScanCodes nativeScanCodes() {
    return NativeScanCodes::pcSet1;
}

}  // namespace ostrel::platform
