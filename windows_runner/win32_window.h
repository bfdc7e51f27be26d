#pragma once

#include <windows.h>

#include <string>

namespace ostrel {

/// A top-level window that scales with its monitor, follows the dark app mode and is filled by one child
/// window.
class Win32Window {
public:
    /// In logical pixels.
    struct Point {
        unsigned x = 0;
        unsigned y = 0;
    };

    /// In logical pixels.
    struct Size {
        unsigned width = 0;
        unsigned height = 0;
    };

    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    /// Makes the window, hidden, in place of an earlier one. False when it or its content cannot be made.
    [[nodiscard]] bool Create(const std::wstring& title, Point origin, Size size);
    /// Returns whether the window was visible before.
    bool Show();
    void Destroy();

    [[nodiscard]] HWND Handle() const { return _window; }
    [[nodiscard]] RECT ClientArea() const;
    /// Adopts `child`, which from now on fills the client area and gets the keyboard focus.
    void AttachContent(HWND child);
    /// Whether the end of this window also ends the thread's message loop.
    void SetQuitWhenClosed(bool quit) { _quitWhenClosed = quit; }

protected:
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    /// Returning false makes `Create` fail.
    virtual bool OnWindowCreated() { return true; }
    virtual void OnWindowDestroyed() {}

private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    static void ApplySystemTheme(HWND window);
    void FitContent();

    bool _quitWhenClosed = false;
    HWND _window = nullptr;
    HWND _content = nullptr;
};

}  // namespace ostrel
