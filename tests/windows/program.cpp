/*
 * Starts `ostrel.exe` as a process of its own and drives it from outside, through window messages,
 * the input queue and the screen. `window()` finds the top-level window by title and process id,
 * waits until it is ready and remembers it; input, screenshots and closing go through it, so none
 * of them needs a wait beforehand. A program ends by itself through `close()`, or is killed by the
 * destructor.
 */
#include "windows/program.h"

#include <array>

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include "support/await.h"

namespace ostrel::test {

QString packageFolder() {
    std::array<wchar_t, MAX_PATH> path = {};
    GetModuleFileNameW(nullptr, path.data(), path.size());
    return QFileInfo(QString::fromWCharArray(path.data())).path();
}

Program::Program(const QString& folder, const QString& arguments) {
    // The quotes keep a folder with spaces in one piece: `C:/a b` and `--x` give `"C:\a
    // b\ostrel.exe" --x`. It is a std::wstring because CreateProcessW may write into the buffer it
    // is given.
    std::wstring commandLine =
        (u'"' + QDir::toNativeSeparators(folder) + "\\ostrel.exe\" " + arguments).toStdWString();
    // The program's log lines go to the tests' own output, where a failure's cause can be read.
    SetEnvironmentVariableW(L"QT_FORCE_STDERR_LOGGING", L"1");
    SetEnvironmentVariableW(L"QT_MESSAGE_PATTERN", L"%{time hh:mm:ss.zzz} %{message}");
    const HANDLE log = GetStdHandle(STD_ERROR_HANDLE);
    STARTUPINFOW startup = {.cb = sizeof startup,
                            .dwFlags = STARTF_USESTDHANDLES,
                            .hStdInput = GetStdHandle(STD_INPUT_HANDLE),
                            .hStdOutput = log,
                            .hStdError = log};
    // TRUE lets the child inherit handles, without which the standard handles in `startup` would
    // mean nothing to it. The null environment hands down the variables set above.
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, L"C:\\", &startup,
                        &_process)) {
        throw Error("Could not start the program: " + qt_error_string());
    }
}

Program::~Program() {
    TerminateProcess(_process.hProcess, EXIT_FAILURE);
    // Termination is asynchronous; after this wait the process is really gone, before the next one
    // starts or its folder is removed.
    WaitForSingleObject(_process.hProcess, INFINITE);
    CloseHandle(_process.hProcess);
    CloseHandle(_process.hThread);
}

HWND Program::window() {
    if (_window) return _window;
    const bool found = eventually([&] {
        _window = findWindow(L"Ostrel", _process.dwProcessId);
        return _window && GetWindow(_window, GW_CHILD);
    });
    if (!found) throw Error("The program opened no window");
    // A message sent to another process returns once its thread has handled it, so this does
    // nothing but wait for the message loop.
    SendMessageW(_window, WM_NULL, 0, 0);
    return _window;
}

bool Program::waitUntilShown() {
    return eventually([this] { return IsWindowVisible(window()); });
}

QImage Program::screenshot(const QString& name) {
    const QRect area = clientAreaOf(window());
    const QImage image = QGuiApplication::primaryScreen()
                             ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                             .toImage();
    const QString folder = qEnvironmentVariable("OSTREL_SCREENSHOTS");
    if (!folder.isEmpty())
        image.save("Z:" + folder + "/" + name + ".png");  // Wine's drive for the host's root
    return image;
}

void Program::type(const QString& text) {
    SetForegroundWindow(window());
    for (const QChar character : text) {
        INPUT input = {.type = INPUT_KEYBOARD};
        // Characters go out as UTF-16 units, whatever the keyboard layout, so an emoji takes two
        // presses. Enter is sent as a real key.
        input.ki = character == u'\n'
                       ? KEYBDINPUT{.wVk = VK_RETURN}
                       : KEYBDINPUT{.wScan = character.unicode(), .dwFlags = KEYEVENTF_UNICODE};
        SendInput(1, &input, sizeof input);
        input.ki.dwFlags |= KEYEVENTF_KEYUP;
        SendInput(1, &input, sizeof input);
    }
}

void Program::click(QPoint inView) {
    SetForegroundWindow(window());
    const QPoint point = clientAreaOf(window()).topLeft() + inView;
    SetCursorPos(point.x(), point.y());
    for (const DWORD change : {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP}) {
        INPUT input = {.type = INPUT_MOUSE, .mi = {.dwFlags = change}};
        SendInput(1, &input, sizeof input);
    }
}

std::optional<DWORD> Program::exitCode() {
    DWORD code = 0;
    // Without this check a running process would yield STILL_ACTIVE as if it were its exit code.
    if (!eventually([this] { return WaitForSingleObject(_process.hProcess, 0) == WAIT_OBJECT_0; })) return {};
    GetExitCodeProcess(_process.hProcess, &code);
    return code;
}

std::optional<DWORD> Program::close() {
    PostMessageW(window(), WM_SYSCOMMAND, SC_CLOSE, 0);
    return exitCode();
}

QRect frameOf(HWND window) {
    RECT frame = {};
    GetWindowRect(window, &frame);
    return {frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top};
}

QRect clientAreaOf(HWND window) {
    RECT area = {};
    POINT origin = {};
    GetClientRect(window, &area);
    ClientToScreen(window, &origin);
    // A client rectangle starts at 0, 0, so its right and bottom edges are the width and height.
    return {origin.x, origin.y, area.right, area.bottom};
}

HWND findWindow(const wchar_t* title, DWORD process) {
    HWND window = nullptr;
    // Each search continues behind the previous hit, passing over windows of the same title in
    // other processes. The null that ends the loop is also the result when there is none.
    while ((window = FindWindowExW(nullptr, window, nullptr, title))) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == process) break;
    }
    return window;
}

}  // namespace ostrel::test
