/*
 * Turns pointer, wheel and keyboard input for one shared window or screen into events that the X
 * server treats like those of real devices. Positions arrive as fractions of the surface, which is
 * measured anew for each call, as it may move, shrink or vanish. Presses, moves and wheel turns
 * are sent only after a check that they would reach the surface and none of this application's
 * windows; releases skip that check. The injector has its own display connection and lends spare
 * key codes to characters that the layout lacks; its destructor gives up both.
 */
#include "platform/linux/xtest_injector.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include <QGuiApplication>
#include <QWindow>

#include "base/error.h"

// After Qt's headers, whose names Xlib's macros would otherwise replace.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>

namespace ostrel::platform {

namespace {

// Xlib's own error handler ends the process; a window that closes between two requests is expected here.
int ignoreXError(Display*, XErrorEvent*) {
    // Xlib ignores this value. Callers learn of a failed request from the zero status that the
    // request itself returns.
    return 0;
}

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

/// X key codes are the Linux event codes moved up by 8.
constexpr int kXKeyCodeOffset = 8;

class XTestInjector final : public InputInjector {
public:
    XTestInjector(Display* display, bool window, unsigned long number)
        : _display(display), _root(DefaultRootWindow(display)), _window(window), _number(number) {
        // The handler is one for the whole process, not one per display, so the earlier one is
        // kept to be put back.
        _previousErrorHandler = XSetErrorHandler(ignoreXError);
    }

    ~XTestInjector() override {
        // The order matters: the key codes need the open display, and closing the display can
        // still bring in errors of earlier requests, so the tolerant handler goes last.
        restoreSpareKeys();
        XCloseDisplay(_display);
        XSetErrorHandler(_previousErrorHandler);
    }

    QSizeF surfaceSize() override {
        const Rect rect = surface();
        return QSizeF(rect.width, rect.height);
    }

    void movePointer(double x, double y) override {
        const auto [px, py] = pixel(surface(), x, y);
        if (!mayTarget(px, py)) return;
        // Screen -1 means the one the pointer is on. Coordinates are those of the root window, not
        // of the shared surface.
        XTestFakeMotionEvent(_display, -1, px, py, CurrentTime);
        // Xlib only queues requests; this sends them and waits until the server has handled them.
        XSync(_display, False);
    }

    void pressButton(PointerButton button, bool down, double x, double y) override {
        // A release always goes out, so that no button stays held, but where the pointer is: also once the
        // surface is gone.
        const std::optional<Rect> rect = down ? std::optional(surface()) : surfaceIfAny();
        // The pair of zeros is a mere filler: without a rectangle the pointer is not moved.
        const auto [px, py] = rect ? pixel(*rect, x, y) : std::pair(0, 0);
        if (rect && mayTarget(px, py))
            XTestFakeMotionEvent(_display, -1, px, py, CurrentTime);
        else if (down)
            return;
        const unsigned int number = button == PointerButton::left     ? 1
                                    : button == PointerButton::middle ? 2
                                                                      : 3;
        XTestFakeButtonEvent(_display, number, down, CurrentTime);
        XSync(_display, False);
    }

    void wheel(double dx, double dy) override {
        // Called only for its exception, so that a wheel turn on a vanished surface fails as a
        // move does.
        surface();
        if (!pointerOnTarget()) return;
        _wheelX += dx;
        _wheelY += dy;
        // X knows only whole notches, so fractions add up: three turns of 0.4 make 1.2, which
        // sends one notch and keeps 0.2. Truncation works alike in both directions: -1.5 sends one
        // notch back and keeps -0.5.
        const int notchesX = int(std::trunc(_wheelX));
        const int notchesY = int(std::trunc(_wheelY));
        _wheelX -= notchesX;
        _wheelY -= notchesY;
        // X reports the wheel as buttons: 4 is up, 5 down, 6 left and 7 right. A positive delta is
        // thus down or right.
        for (int i = 0; i < std::abs(notchesY); ++i) click(notchesY > 0 ? 5 : 4);
        for (int i = 0; i < std::abs(notchesX); ++i) click(notchesX > 0 ? 7 : 6);
        XSync(_display, False);
    }

    void key(std::optional<PhysicalKey> key, bool down, const std::optional<QString>& text) override {
        // A key-up always goes out, so that no key stays held, also once the surface is gone.
        if (down && !focusOnSurface()) return;
        if (key) {
            // Linux code 30, the A key, goes out as X code 38. A given key takes precedence over
            // the text.
            XTestFakeKeyEvent(_display, unsigned(key->linuxCode + kXKeyCodeOffset), down, CurrentTime);
        } else if (down && text) {
            // Text is typed whole on the key-down, with a press and a release for each character,
            // so its key-up has nothing to send. UCS-4 keeps a character beyond 16 bits in one
            // piece.
            for (const char32_t character : text->toUcs4()) typeCharacter(character);
        }
        XSync(_display, False);
    }

    bool focusOnSurface() override {
        const Rect shared = surface();
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(_display, &focus, &revert);
        // No window holds the focus. With `PointerRoot` the keys follow the pointer, so for a
        // screen its position decides; a shared window is refused.
        if (focus == PointerRoot || focus == None) return !_window && pointerOnTarget();
        const Window top = topLevelOf(focus);
        if (!top || isOwn(top)) return false;
        // The focus may be on an inner window and the shared window inside a frame, so their
        // top-level windows are compared.
        if (_window) return top == topLevelOf(Window(_number));
        // A screen: the focused window must lie, at least in part, on it.
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(_display, top, &attributes)) return false;
        // The parent of `top` is the root, so its position is in the same coordinates as the
        // screen's. Touching edges do not count: a window at x 1920 is not on a screen that spans
        // 0 to 1919.
        return attributes.x < shared.x + shared.width && attributes.x + attributes.width > shared.x &&
               attributes.y < shared.y + shared.height && attributes.y + attributes.height > shared.y;
    }

    // Asks the server for the keys held at this moment, so it works whichever window has the
    // focus.
    bool panicPressed() override {
        char keys[32] = {};
        XQueryKeymap(_display, keys);
        const auto held = [&](KeySym symbol) {
            // The 32 bytes hold one bit for each of 256 key codes: code 37 is bit 5 of byte 4.
            // Code 0 means that the layout has no key for the symbol.
            const KeyCode code = XKeysymToKeycode(_display, symbol);
            return code != 0 && (keys[code / 8] & (1 << (code % 8)));
        };
        return (held(XK_Control_L) || held(XK_Control_R)) && (held(XK_Alt_L) || held(XK_Alt_R)) &&
               held(XK_Escape);
    }

private:
    /// The shared surface as it is now; throws once it is gone.
    Rect surface() {
        if (_window) {
            XWindowAttributes attributes{};
            // A window that exists but is unmapped, or whose parent is, counts as gone too, as
            // there is nothing on screen to aim at.
            if (!XGetWindowAttributes(_display, Window(_number), &attributes) ||
                attributes.map_state != IsViewable)
                throw Error(QStringLiteral("The shared window is gone"));
            int x = 0, y = 0;
            Window child = 0;
            // The window's own x and y are relative to its parent, often a frame, so its origin is
            // translated to root coordinates.
            XTranslateCoordinates(_display, Window(_number), _root, 0, 0, &x, &y, &child);
            return {x, y, attributes.width, attributes.height};
        }
        const std::vector<Rect> screens = screenRects();
        // The number is a position in the current list, so unplugging a monitor can end the share
        // or make the number mean another one.
        if (_number >= screens.size()) throw Error(QStringLiteral("The shared screen is gone"));
        return screens[_number];
    }

    std::optional<Rect> surfaceIfAny() {
        try {
            return surface();
        } catch (const Error&) {
            return std::nullopt;
        }
    }

    std::vector<Rect> screenRects() const {
        std::vector<Rect> rects;
        int event = 0, error = 0, count = 0;
        if (XRRQueryExtension(_display, &event, &error)) {
            if (XRRMonitorInfo* monitors = XRRGetMonitors(_display, _root, True, &count)) {
                for (int i = 0; i < count; ++i)
                    rects.push_back({monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height});
                XRRFreeMonitors(monitors);
            }
        }
        // Without RandR or its monitors, the whole root window serves as screen 0.
        if (rects.empty()) {
            XWindowAttributes root{};
            XGetWindowAttributes(_display, _root, &root);
            rects.push_back({0, 0, root.width, root.height});
        }
        return rects;
    }

    /// The pixel at fractions x and y: 1 is the last pixel inside.
    static std::pair<int, int> pixel(const Rect& rect, double x, double y) {
        const auto along = [](int start, int length, double fraction) {
            // On a screen that starts at 1920 and is 1920 wide, 0.5 gives 1920 + round(959.5) =
            // 2880, and 1 gives 3839. Fractions outside 0 to 1 land on the edge, and a length of 0
            // gives the start.
            return start + int(std::lround(std::clamp(fraction, 0.0, 1.0) * std::max(length - 1, 0)));
        };
        return {along(rect.x, rect.width, x), along(rect.y, rect.height, y)};
    }

    /// The child of the root that holds `window`: the window itself, or the frame a window manager put round
    /// it.
    Window topLevelOf(Window window) const {
        // Climbs parent by parent until the next one is the root. The result is 0 for the root
        // itself, for no window, and for one that closes on the way; callers must not take two
        // zeros for a match.
        while (window && window != _root) {
            Window root = 0, parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(_display, window, &root, &parent, &children, &count)) return 0;
            if (children) XFree(children);
            if (parent == _root) return window;
            window = parent;
        }
        return 0;
    }

    /// Whether `top`, a child of the root, is one of this application's windows.
    bool isOwn(Window top) const {
        if (!top || !qGuiApp) return false;
        const QWindowList windows = QGuiApplication::topLevelWindows();
        return std::ranges::any_of(windows, [&](QWindow* window) {
            // The handle is checked first because `winId` would create a native window for one
            // that has none yet.
            return window->handle() && topLevelOf(Window(window->winId())) == top;
        });
    }

    /// Whether input at this root pixel reaches the shared surface and none of this application's windows.
    bool mayTarget(int x, int y) const {
        int childX = 0, childY = 0;
        Window top = 0;
        // Translating from the root to itself leaves the point as it is; the call serves to find
        // the root's child under it.
        XTranslateCoordinates(_display, _root, _root, x, y, &childX, &childY, &top);
        if (isOwn(top)) return false;
        // On a screen the bare desktop, where `top` is 0, is a valid target. For a window `top`
        // must not be 0, or it would equal the 0 that `topLevelOf` gives for a closed window.
        return !_window || (top && top == topLevelOf(Window(_number)));
    }

    bool pointerOnTarget() const {
        Window root = 0, child = 0;
        int x = 0, y = 0, windowX = 0, windowY = 0;
        unsigned int mask = 0;
        // Fails when the pointer is on another X screen than this root.
        if (!XQueryPointer(_display, _root, &root, &child, &x, &y, &windowX, &windowY, &mask)) return false;
        return mayTarget(x, y);
    }

    void click(unsigned int button) {
        XTestFakeButtonEvent(_display, button, True, CurrentTime);
        XTestFakeButtonEvent(_display, button, False, CurrentTime);
    }

    /// Types a character that may have no key in this layout: a key code without symbols is lent to it, and
    /// keeps it until a code is needed for another character or the injector goes.
    void typeCharacter(char32_t character) {
        // Latin-1 characters are their own key symbols, the others are offset: é is 0xE9, while €
        // (U+20AC) becomes 0x10020AC.
        const KeySym symbol = character < 0x100 ? KeySym(character) : KeySym(0x1000000 + character);
        KeyCode code = XKeysymToKeycode(_display, symbol);
        bool shifted = false;
        if (code) {
            shifted = firstSymbolOf(code) != symbol;
        } else {
            code = lendSpareKey(symbol);
            // With no spare code to lend, the character is skipped and the rest of the text goes
            // on.
            if (!code) return;
        }
        const KeyCode shift = XKeysymToKeycode(_display, XK_Shift_L);
        if (shifted && shift) XTestFakeKeyEvent(_display, shift, True, CurrentTime);
        XTestFakeKeyEvent(_display, code, True, CurrentTime);
        XTestFakeKeyEvent(_display, code, False, CurrentTime);
        if (shifted && shift) XTestFakeKeyEvent(_display, shift, False, CurrentTime);
    }

    // The first symbol of a code is the one it gives without modifiers.
    KeySym firstSymbolOf(KeyCode code) const {
        int perCode = 0;
        KeySym* symbols = XGetKeyboardMapping(_display, code, 1, &perCode);
        if (!symbols) return NoSymbol;
        const KeySym symbol = perCode > 0 ? symbols[0] : NoSymbol;
        XFree(symbols);
        return symbol;
    }

    KeyCode lendSpareKey(KeySym symbol) {
        if (_spare.empty()) findSpareKeys();
        if (_spare.empty()) return 0;
        // The codes are lent in turn: with 8 of them, the ninth loan takes back the code of the
        // first.
        const KeyCode code = _spare[_nextSpare++ % _spare.size()];
        // The same symbol stands in both columns, so a held Shift does not change what is typed.
        KeySym symbols[2] = {symbol, symbol};
        XChangeKeyboardMapping(_display, code, 2, symbols, 1);
        XSync(_display, False);
        _lent = true;
        return code;
    }

    void findSpareKeys() {
        int low = 0, high = 0, perCode = 0;
        XDisplayKeycodes(_display, &low, &high);
        KeySym* symbols = XGetKeyboardMapping(_display, KeyCode(low), high - low + 1, &perCode);
        if (!symbols) return;
        // Takes up to 8 codes from the top of the range, and only those whose whole row is empty,
        // so no key of the user's layout is overwritten. Rows follow each other: with `low` 8 and
        // 7 symbols per code, code 10 starts at index 14.
        for (int code = high; code >= low && _spare.size() < 8; --code) {
            const KeySym* row = symbols + (code - low) * perCode;
            if (std::all_of(row, row + perCode, [](KeySym symbol) { return symbol == NoSymbol; }))
                _spare.push_back(KeyCode(code));
        }
        XFree(symbols);
    }

    void restoreSpareKeys() {
        // The mapping belongs to the server and outlives this connection, so lent symbols would
        // stay for all programs. Every spare code was empty when found, so clearing them all
        // restores the earlier state.
        if (!_lent) return;
        for (const KeyCode code : _spare) {
            KeySym none = NoSymbol;
            XChangeKeyboardMapping(_display, code, 1, &none, 1);
        }
        XSync(_display, False);
    }

    Display* _display;
    Window _root;
    bool _window;
    unsigned long _number;
    double _wheelX = 0;
    double _wheelY = 0;
    std::vector<KeyCode> _spare;
    size_t _nextSpare = 0;
    bool _lent = false;
    XErrorHandler _previousErrorHandler = nullptr;
};

}  // namespace

std::unique_ptr<InputInjector> createXTestInjector(const QString& sourceId, bool window) {
    const QString prefix = window ? QStringLiteral("window:") : QStringLiteral("screen:");
    bool ok = false;
    // "screen:0" gives 0 and "window:4194307" gives 4194307, read as decimal. A wrong prefix
    // leaves `ok` false, so it fails like a bad number. Screen 0 is the first one, but 0 is no
    // window id.
    const unsigned long number = sourceId.startsWith(prefix) ? sourceId.mid(prefix.size()).toULong(&ok) : 0;
    if (!ok || (window && number == 0)) throw Error(QStringLiteral("Unknown shared source %1").arg(sourceId));
    Display* display = XOpenDisplay(nullptr);
    if (!display) throw Error(QStringLiteral("The X server cannot be reached"));
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        // No injector owns the display yet, so it is closed by hand.
        XCloseDisplay(display);
        throw Error(QStringLiteral("The X server has no XTest"));
    }
    auto injector = std::make_unique<XTestInjector>(display, window, number);
    // Called only to throw now if the source does not exist, rather than at the first input; the
    // injector then closes the display as it is destroyed.
    injector->surfaceSize();
    return injector;
}

std::unique_ptr<InputInjector> createInputInjector(const QString& sourceId, bool window) {
    return createXTestInjector(sourceId, window);
}

// Both X and Wayland number the keys by the Linux codes plus 8.
NativeScanCodes nativeScanCodes() {
    return NativeScanCodes::linuxPlus8;
}

}  // namespace ostrel::platform
