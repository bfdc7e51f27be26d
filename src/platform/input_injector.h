#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QSizeF>
#include <QString>

namespace ostrel::platform {

enum class PointerButton { left, right, middle };

/// A PC scan code of set 1, with whether it is an extended key (sent after the 0xE0 prefix).
struct ScanCode {
    int code = 0;
    bool extended = false;

    bool operator==(const ScanCode&) const = default;
};

/// A physical key, in the codes of both systems' input: each injector takes its own.
struct PhysicalKey {
    int linuxCode = 0;  ///< The Linux input event code.
    ScanCode scan;

    bool operator==(const PhysicalKey&) const = default;
};

/// Plays a remote controller's input on one shared screen or window of this desktop. Positions are fractions
/// 0 to 1 of the shared surface; a key is the physical key, or none for a key known only by the text it
/// typed. Input whose target is not
/// the shared surface, or is one of this application's windows, is dropped, and every call throws `Error`
/// once the surface is gone; except a release (a key-up, a button-up), which goes out wherever the input
/// focus and the pointer are, so that nothing stays held on this desktop.
class InputInjector {
public:
    virtual ~InputInjector() = default;

    /// The shared surface's size in pixels.
    virtual QSizeF surfaceSize() = 0;

    virtual void movePointer(double x, double y) = 0;
    /// A button-up whose surface is gone goes out where the pointer is.
    virtual void pressButton(PointerButton button, bool down, double x, double y) = 0;
    /// In wheel notches; positive `dy` scrolls down.
    virtual void wheel(double dx, double dy) = 0;
    /// A key without a code types its text on its key-down.
    virtual void key(std::optional<PhysicalKey> key, bool down, const std::optional<QString>& text) = 0;

    /// Whether key input now reaches the shared surface: the shared window, or a window on the shared screen,
    /// has the focus, and it is none of this application's windows. Throws `Error` once the surface is gone.
    virtual bool focusOnSurface() = 0;

    /// Whether Ctrl+Alt+Esc is held on this desktop, whichever application is in front.
    virtual bool panicPressed() = 0;
};

/// Makes the injector of a capture source ("screen:N" or "window:H"); throws `Error` when this desktop
/// cannot be controlled.
using InputInjectorFactory =
    std::function<std::unique_ptr<InputInjector>(const QString& sourceId, bool window)>;

/// This system's injector of a capture source, as `InputInjectorFactory` makes it.
std::unique_ptr<InputInjector> createInputInjector(const QString& sourceId, bool window);

/// What a key event's native scan code is on this system.
enum class NativeScanCodes {
    linuxPlus8,  ///< The Linux input event code plus 8, as X servers number their keys.
    pcSet1,      ///< A PC scan code of set 1, with 0x100 for an extended key.
};
NativeScanCodes nativeScanCodes();

}  // namespace ostrel::platform
