#pragma once

#include <windows.h>

#include <optional>

#include <QImage>
#include <QRect>
#include <QString>

namespace ostrel::test {

/// The unpacked zip, in which the tests themselves lie.
QString packageFolder();

/// A started `ostrel.exe`, seen from outside. It is killed if it outlives this object.
class Program {
public:
    /// `arguments` is the command line's tail, as typed. The working directory is never the program's own.
    explicit Program(const QString& folder, const QString& arguments = {});
    Q_DISABLE_COPY_MOVE(Program)
    ~Program();

    /// The top-level window, visible or not. Waits until it has a view and answers messages.
    HWND window();
    HWND view() { return GetWindow(window(), GW_CHILD); }
    [[nodiscard]] bool waitUntilShown();
    /// What is on the screen where the view is. With `OSTREL_SCREENSHOTS` set, it is also saved there.
    QImage screenshot(const QString& name);

    /// Input that takes the way of a real keyboard's and mouse's. A line feed is the Enter key.
    void type(const QString& text);
    void click(QPoint inView);

    DWORD processId() const { return _process.dwProcessId; }
    bool isRunning() const { return WaitForSingleObject(_process.hProcess, 0) == WAIT_TIMEOUT; }
    /// Waits for the process to end; nothing if it does not.
    std::optional<DWORD> exitCode();
    /// Closes the window as its close button does, and gives the exit code.
    std::optional<DWORD> close();

private:
    PROCESS_INFORMATION _process = {};
    HWND _window = nullptr;
};

/// In pixels of the screen.
QRect frameOf(HWND window);
QRect clientAreaOf(HWND window);

/// The top-level window with this title that `process` owns, or null.
HWND findWindow(const wchar_t* title, DWORD process);

}  // namespace ostrel::test
