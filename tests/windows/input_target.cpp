// Another program's windows, which tell on standard output what input reached them.
//
//   input_target X,Y,WIDTH,HEIGHT...
//
// opens one borderless window for each rectangle, each later one kept above the first, which gets the focus.
// It writes "ready" and the windows' handles, then a line for each input: "N move X Y" (a pointer move, in
// pixels of the screen), "N down X Y" and "N up X Y" (the left button), "N wheel DELTA", "N key VK EXTENDED"
// and "N char TEXT", N being the window's place in the list. It ends when its first window is closed.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<HWND> windows;

int numberOf(HWND window) {
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (windows[i] == window) return int(i);
    }
    return -1;
}

void tell(HWND window, const char* what, const std::string& rest) {
    std::printf("%d %s %s\n", numberOf(window), what, rest.c_str());
    std::fflush(stdout);
}

std::string pointOf(HWND window, LPARAM lParam) {
    POINT point{short(LOWORD(lParam)), short(HIWORD(lParam))};
    ClientToScreen(window, &point);
    return std::to_string(point.x) + ' ' + std::to_string(point.y);
}

std::string utf8(wchar_t unit) {
    static wchar_t highSurrogate = 0;
    wchar_t units[2] = {unit, 0};
    int count = 1;
    if (unit >= 0xD800 && unit < 0xDC00) {
        highSurrogate = unit;
        return {};
    }
    if (unit >= 0xDC00 && unit < 0xE000 && highSurrogate) {
        units[0] = highSurrogate;
        units[1] = unit;
        count = 2;
    }
    highSurrogate = 0;
    char bytes[8] = {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, units, count, bytes, sizeof bytes, nullptr, nullptr);
    return std::string(bytes, std::size_t(length));
}

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_MOUSEMOVE: tell(window, "move", pointOf(window, lParam)); return 0;
        case WM_LBUTTONDOWN: tell(window, "down", pointOf(window, lParam)); return 0;
        case WM_LBUTTONUP: tell(window, "up", pointOf(window, lParam)); return 0;
        case WM_MOUSEWHEEL: tell(window, "wheel", std::to_string(GET_WHEEL_DELTA_WPARAM(wParam))); return 0;
        case WM_KEYDOWN:
            tell(window, "key", std::to_string(wParam) + ' ' + std::to_string((lParam >> 24) & 1));
            return 0;
        case WM_CHAR:
            if (const std::string text = utf8(wchar_t(wParam)); !text.empty()) tell(window, "char", text);
            return 0;
        case WM_DESTROY:
            if (numberOf(window) == 0) PostQuitMessage(0);
            return 0;
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int main(int argc, char** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    WNDCLASSW description{};
    description.lpfnWndProc = procedure;
    description.hInstance = GetModuleHandleW(nullptr);
    description.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    description.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
    description.lpszClassName = L"OstrelInputTarget";
    RegisterClassW(&description);

    for (int i = 1; i < argc; ++i) {
        int x = 0, y = 0, width = 0, height = 0;
        if (std::sscanf(argv[i], "%d,%d,%d,%d", &x, &y, &width, &height) != 4) return 2;
        const DWORD above = windows.empty() ? 0 : WS_EX_TOPMOST;
        windows.push_back(CreateWindowExW(above, description.lpszClassName, L"Input target",
                                          WS_POPUP | WS_VISIBLE, x, y, width, height, nullptr, nullptr,
                                          description.hInstance, nullptr));
        UpdateWindow(windows.back());
    }
    if (windows.empty()) return 2;
    SetForegroundWindow(windows.front());
    SetFocus(windows.front());

    std::printf("ready");
    for (HWND window : windows) std::printf(" %llu", static_cast<unsigned long long>(std::uintptr_t(window)));
    std::printf("\n");
    std::fflush(stdout);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
