/*
 * Watches and drives the window of another process through the X server alone.
 * `OutsideWindow::find` looks the window up by process id and subscribes to its damage, which
 * `waitUntilStill` then reads to learn when drawing has ended. `OutsideInputProbe` moves the
 * pointer from a thread with a connection of its own, so the two never take each other's events.
 * Keys and moves are faked for the whole display: they reach whatever has the focus or lies under
 * the pointer.
 */
#include "support/outside_window.h"

#include <poll.h>

#include <vector>

#include "base/error.h"

// Xlib's macros (None, Bool, Status) would clash with Qt's names, so it comes last.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

namespace ostrel::bench {

using Clock = std::chrono::steady_clock;

namespace {

constexpr auto kLookAgain = std::chrono::milliseconds(50);

/// The pointer's two places, as fractions of the window: over the list on the left, two rows apart.
constexpr double kPointerX = 0.2;
constexpr double kPointerY[] = {0.3, 0.6};

double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

}  // namespace

// One connection to the X server with at most one damage object. After setup, a single thread uses
// each connection.
struct DisplayConnection {
    Display* display = nullptr;
    // The server assigns the extension's first event number at run time; `XDamageNotify` is an
    // offset from it.
    int damageEvent = 0;
    Damage damage = 0;

    DisplayConnection() : display(XOpenDisplay(nullptr)) {
        if (!display) throw Error("The display cannot be reached");
        int damageError = 0;
        int major = 0;
        int minor = 0;
        if (!XDamageQueryExtension(display, &damageEvent, &damageError) ||
            !XTestQueryExtension(display, &damageError, &damageError, &major, &minor)) {
            // The destructor does not run when the constructor throws, so the display is closed
            // here.
            XCloseDisplay(display);
            throw Error("The display lacks the Damage or XTest extension");
        }
    }

    ~DisplayConnection() {
        if (damage) XDamageDestroy(display, damage);
        XCloseDisplay(display);
    }

    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    // To be called once, as `damage` holds a single id. The server reports only when the damaged
    // region stops being empty, so further drawing is silent until `nextDamage` empties it.
    void watch(Window window) {
        damage = XDamageCreate(display, window, XDamageReportNonEmpty);
        XFlush(display);
    }

    /// Reads the events that have come within `time`, and returns the moment of the first damage, if any.
    std::optional<Clock::time_point> nextDamage(Clock::duration time) {
        // Even if `time` is zero or negative, events that have already come are read once before
        // giving up.
        const auto until = Clock::now() + time;
        for (;;) {
            // Xlib may hold events it has already read from the socket, which `poll` would not
            // see, so its queue is emptied first.
            while (XPending(display)) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type != damageEvent + XDamageNotify) continue;
                // Drawing once more reports again.
                XDamageSubtract(display, damage, 0, 0);
                XFlush(display);
                // The time of reading the event, which is close to that of the drawing only if the
                // caller was already waiting here.
                return Clock::now();
            }
            // Rounded up, so that 0.4 ms left still waits for 1 ms and does not end early.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd readable{.fd = ConnectionNumber(display), .events = POLLIN, .revents = 0};
            // The result does not matter: after an event, a timeout or a signal, the loop looks at
            // the queue and the clock again.
            poll(&readable, 1, static_cast<int>(left.count()));
        }
    }

    /// The viewable top-level window that the process says is its own, or 0.
    Window windowOf(qint64 processId) const {
        const Atom processAtom = XInternAtom(display, "_NET_WM_PID", False);
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        // Lists only direct children of the root, so the window must not sit inside a window
        // manager's frame. The lowest in the stack comes first and wins if the process has
        // several.
        if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
        Window found = 0;
        for (unsigned i = 0; i < count && !found; ++i) {
            XWindowAttributes attributes{};
            if (!XGetWindowAttributes(display, children[i], &attributes) ||
                attributes.map_state != IsViewable)
                continue;
            Atom type = 0;
            int format = 0;
            unsigned long items = 0;
            unsigned long after = 0;
            unsigned char* value = nullptr;
            if (XGetWindowProperty(display, children[i], processAtom, 0, 1, False, XA_CARDINAL, &type,
                                   &format, &items, &after, &value) == Success &&
                value) {
                // Xlib hands out 32-bit property items as `unsigned long`, even where that type
                // has 64 bits.
                if (items == 1 &&
                    *reinterpret_cast<unsigned long*>(value) == static_cast<unsigned long>(processId))
                    found = children[i];
                XFree(value);
            }
        }
        if (children) XFree(children);
        return found;
    }

    void press(KeySym symbol) {
        const KeyCode code = XKeysymToKeycode(display, symbol);
        if (code == 0) throw Error(QStringLiteral("The keyboard has no key for %1").arg(symbol));
        // The symbol that the key gives without Shift decides. For `A` that is `a`, so Shift is
        // held around the key; for `a` or Return they are equal and it is not.
        const bool shifted = XkbKeycodeToKeysym(display, code, 0, 0) != symbol;
        const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
        if (shifted) XTestFakeKeyEvent(display, shift, True, CurrentTime);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        if (shifted) XTestFakeKeyEvent(display, shift, False, CurrentTime);
        // Sends the buffered events but does not wait until the window has handled them.
        XFlush(display);
    }
};

std::unique_ptr<OutsideWindow> OutsideWindow::find(qint64 processId, Duration patience) {
    auto connection = std::make_unique<DisplayConnection>();
    const auto until = Clock::now() + patience;
    while (Clock::now() < until) {
        if (const Window window = connection->windowOf(processId)) {
            // Damage from here on queues up in the connection until `waitUntilStill` reads it.
            connection->watch(window);
            return std::unique_ptr<OutsideWindow>(new OutsideWindow(std::move(connection), window));
        }
        std::this_thread::sleep_for(kLookAgain);
    }
    throw Error(QStringLiteral("Process %1 showed no window").arg(processId));
}

OutsideWindow::OutsideWindow(std::unique_ptr<DisplayConnection> connection, unsigned long window)
    : _connection(std::move(connection)), _window(window) {}

// Defined here because deleting the connection needs its complete type.
OutsideWindow::~OutsideWindow() = default;

void OutsideWindow::type(const QString& text) {
    for (const QChar character : text) {
        // Checked one by one, so with `aé` the `a` has been typed by the time this throws.
        if (character.unicode() < 0x20 || character.unicode() > 0x7e)
            throw Error("Only printable ASCII can be typed: " + text);
        // In Latin-1, and so in ASCII, a character's key symbol is its code.
        press(character.unicode());
    }
}

void OutsideWindow::pressReturn() {
    press(XK_Return);
}

void OutsideWindow::pressTab() {
    press(XK_Tab);
}

void OutsideWindow::press(unsigned long keySymbol) {
    _connection->press(keySymbol);
}

std::optional<Clock::time_point> OutsideWindow::waitUntilStill(Duration quiet, Duration patience) {
    const auto until = Clock::now() + patience;
    std::optional<Clock::time_point> last;
    // Each drawing starts the quiet time afresh. With `quiet` at 200 ms and drawings at 50 and 180
    // ms, the wait ends at 380 ms and returns the moment at 180. Without any drawing it returns
    // nothing.
    while (const auto drawn = _connection->nextDamage(quiet)) {
        // Looked at only after a drawing, so the call can last for `patience` and one more
        // `quiet`.
        if (Clock::now() > until) throw Error("The window kept drawing");
        last = drawn;
    }
    return last;
}

OutsideInputProbe::OutsideInputProbe(const OutsideWindow& window) {
    // Made here, so that a display that cannot be reached fails the caller.
    auto connection = std::make_shared<DisplayConnection>();
    connection->watch(window.id());
    _hand = std::jthread(
        [this, connection, id = window.id()](const std::stop_token& stop) { move(stop, *connection, id); });
}

OutsideInputProbe::~OutsideInputProbe() {
    // The thread uses the mutex and `_longestMs`, so it must have ended before they are destroyed.
    _hand.request_stop();
    _hand.join();
}

double OutsideInputProbe::longestMs() const {
    const std::scoped_lock lock(_mutex);
    return _longestMs;
}

/// Moves waiting for a frame are answered together by the first frame that comes, as a held UI thread takes
/// in all that queued meanwhile before it draws.
void OutsideInputProbe::move(const std::stop_token& stop, DisplayConnection& connection,
                             unsigned long window) {
    Display* display = connection.display;
    std::vector<Clock::time_point> waiting;
    int moves = 0;
    // `next` follows the plan and not the clock, so one late move does not shift those after it.
    for (auto next = Clock::now(); !stop.stop_requested(); next += kInterval) {
        if (const auto drawn = connection.nextDamage(next - Clock::now())) {
            const std::scoped_lock lock(_mutex);
            // With moves at 0, 20 and 40 ms and a frame at 50 ms, the waits are 50, 30 and 10 ms,
            // and 50 is kept if it is the longest yet.
            for (const Clock::time_point came : waiting)
                _longestMs = std::max(_longestMs, millisecondsBetween(came, *drawn));
            waiting.clear();
            next -= kInterval;  // the move is still to come
            continue;
        }
        // Asked for at each move, as the window may have been resized. At 1280 by 720 the pointer
        // goes to (256, 432), then (256, 216), and so on in turn.
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, window, &attributes);
        const int x = static_cast<int>(attributes.width * kPointerX);
        const int y = static_cast<int>(attributes.height * kPointerY[++moves % 2]);
        int rootX = 0;
        int rootY = 0;
        Window child = 0;
        // Faked motion takes coordinates of the root window, not of this one.
        XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
        // Taken before the move is sent, so its way through the X server is part of the wait.
        waiting.push_back(Clock::now());
        XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
        // `True` asks for an Expose event, so the window is told to repaint even if the move
        // changes nothing in it.
        XClearArea(display, window, x, y, 1, 1, True);
        XFlush(display);
    }
}

}  // namespace ostrel::bench
