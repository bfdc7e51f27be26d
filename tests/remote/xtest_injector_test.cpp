// Injection through XTest, watched by another X client on an X server of the test's own.
#include "platform/linux/xtest_injector.h"

#include <sys/prctl.h>

#include <csignal>

#include <QProcess>

#include "base/error.h"
#include "remote/rc_loop.h"

// After Qt's headers, whose names Xlib's macros would otherwise replace.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace ostrel::test {
namespace {

using platform::createXTestInjector;
using platform::PhysicalKey;
using platform::PointerButton;

// The keys typed here, as the key maps give them.
constexpr PhysicalKey kKeyH{.linuxCode = 35, .scan = {0x23, false}};
// Both numberings give the same number for these keys: 23 is 0x17 here, as 35 is 0x23 above.
constexpr PhysicalKey kKeyI{.linuxCode = 23, .scan = {0x17, false}};

/// A 1920 × 1080 X server, and a client of its own that opens windows and reads what reaches them.
class XDesktop : public ::testing::Test {
protected:
    // With -displayfd the server picks a free display number and writes it to standard output once
    // it accepts clients, so reading that line yields the name and also tells that the server is
    // ready.
    XDesktop() : _previousDisplay(qgetenv("DISPLAY")) {
        // Runs in the child before Xvfb starts. The server then gets SIGTERM if the test dies
        // without reaching the destructor.
        _server.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        _server.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"});
        while (!_server.canReadLine()) {
            if (!_server.waitForReadyRead(60'000)) qFatal("Xvfb did not start");
        }
        // A line of "99" gives the display name ":99".
        const QByteArray name = ':' + _server.readLine().trimmed();
        qputenv("DISPLAY", name);
        display = XOpenDisplay(name.constData());
        if (!display) qFatal("the test's X server cannot be reached");
    }
    // The connection is closed before the server ends, because Xlib by default exits the whole
    // process when a connection breaks.
    ~XDesktop() override {
        XCloseDisplay(display);
        // A null array means the variable was not set, which differs from set but empty, so it is
        // removed again and not set to "".
        _previousDisplay.isNull() ? qunsetenv("DISPLAY") : qputenv("DISPLAY", _previousDisplay);
        _server.terminate();
        _server.waitForFinished();
    }

    // No window manager runs on this server, so a window lies exactly where it is asked for, above
    // those opened earlier, and takes no focus by itself. XSync returns once the server has mapped
    // it; focusing a window that is not yet viewable would be an X error.
    Window open(int x, int y, int width, int height) {
        const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, unsigned(width),
                                                  unsigned(height), 0, 0, 0);
        XSelectInput(display, window, KeyPressMask | ButtonPressMask | StructureNotifyMask);
        XMapWindow(display, window);
        XSync(display, False);
        return window;
    }

    QPoint pointer() const {
        Window root = 0, child = 0;
        int x = 0, y = 0, windowX = 0, windowY = 0;
        unsigned int mask = 0;
        XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &windowX, &windowY, &mask);
        return {x, y};
    }

    /// What reached `window` so far: typed text, and "click" for each button press.
    QString received(Window window) {
        // The round trip brings in the events the server has already sent. False keeps them in the
        // queue; True would discard them.
        XSync(display, False);
        QString what;
        XEvent event;
        // Takes matching events off the queue without blocking, so a second call returns only what
        // came since the first.
        while (XCheckWindowEvent(display, window, KeyPressMask | ButtonPressMask, &event)) {
            if (event.type == ButtonPress) {
                what += QStringLiteral("[click]");
                continue;
            }
            char text[16] = {};
            KeySym symbol = 0;
            XLookupString(&event.xkey, text, sizeof text, &symbol, nullptr);
            // The symbols of Latin-1 are its code points, and the others the code point above 0x1000000.
            if (symbol < 0x100)
                what += QChar(char16_t(symbol));
            else if (symbol > 0x1000000) {
                // For example 0x1000416 gives 0x416, "Ж". Symbols between the two ranges, such as
                // Shift's 0xFFE1, add nothing.
                const char32_t point = char32_t(symbol - 0x1000000);
                what += QString::fromUcs4(&point, 1);
            }
        }
        return what;
    }

    // Asks the server for the keyboard's state instead of counting events, so it also works once
    // the window that had the focus is gone.
    bool keyHeld(const PhysicalKey& key) const {
        char keys[32] = {};
        XQueryKeymap(display, keys);
        // X key codes are the Linux ones plus 8. For "h", 35 becomes 43, which is bit 3 of byte 5.
        const int code = key.linuxCode + 8;
        return (keys[code / 8] & (1 << (code % 8))) != 0;
    }

    // Xlib looks symbols up in a copy of the key map that it keeps for each connection. When
    // another client changes the map, the copy is stale until the MappingNotify is handled, so
    // call this before received() where a typed character is not in the layout.
    void refreshKeyboard() {
        XSync(display, False);
        XEvent event;
        while (XCheckTypedEvent(display, MappingNotify, &event)) XRefreshKeyboardMapping(&event.xmapping);
    }

    Display* display = nullptr;

private:
    QByteArray _previousDisplay;
    QProcess _server;
};

TEST_F(XDesktop, aScreenIsReachedToItsLastPixel) {
    auto injector = createXTestInjector("screen:0", false);
    EXPECT_EQ(injector->surfaceSize(), QSizeF(1920, 1080));
    // Positions are fractions of the surface. 1 has to land on pixel 1919, since 1920 would
    // already be outside.
    injector->movePointer(1, 1);
    EXPECT_EQ(pointer(), QPoint(1919, 1079));
    injector->movePointer(0, 0);
    EXPECT_EQ(pointer(), QPoint(0, 0));
    // Creation itself throws, before any input: first for a screen number this server does not
    // have, then for a window source passed with the flag for a screen.
    EXPECT_THROW(createXTestInjector("screen:3", false), Error);
    EXPECT_THROW(createXTestInjector("window:12", false), Error);
}

TEST_F(XDesktop, keysAndTextReachTheFocusedWindowOfAnotherProgram) {
    const Window window = open(0, 0, 1920, 1080);
    // Injected keys go to whichever window has the focus, so the test sets it by hand.
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    auto injector = createXTestInjector("screen:0", false);
    injector->movePointer(0.5, 0.5);
    // "h", "i" by their physical keys; "é", which this layout lacks, by its text.
    for (const PhysicalKey& code : {kKeyH, kKeyI}) {
        injector->key(code, true, std::nullopt);
        injector->key(code, false, std::nullopt);
    }
    // The release names neither key nor text, unlike the presses and releases above.
    injector->key(std::nullopt, true, QStringLiteral("é"));
    injector->key(std::nullopt, false, std::nullopt);
    refreshKeyboard();
    EXPECT_EQ(received(window), QStringLiteral("hié"));

    // A focused window that lies off the shared screen gets nothing.
    const Window elsewhere = open(1950, 0, 100, 100);
    // The window starts at x = 1950, 30 pixels past the right edge of the 1920-pixel screen.
    XSetInputFocus(display, elsewhere, RevertToParent, CurrentTime);
    // The injector is not given this connection, and the server keeps requests in order only
    // within one. XSync makes sure the new focus is in force before the key is injected.
    XSync(display, False);
    injector->key(kKeyH, true, std::nullopt);
    injector->key(kKeyH, false, std::nullopt);
    EXPECT_EQ(received(elsewhere), QString());
}

TEST_F(XDesktop, aWindowLyingOverASharedWindowGetsNothingAndAClosedWindowEndsTheShare) {
    // The second window covers 500 to 800 by 400 to 600 on the screen. A fraction of 0.25 falls on
    // (300, 250), clear of it, and 0.75 on (700, 550), inside it.
    const Window shared = open(100, 100, 800, 600);
    const Window over = open(500, 400, 300, 200);
    auto injector = createXTestInjector(QStringLiteral("window:%1").arg(shared), true);
    EXPECT_EQ(injector->surfaceSize(), QSizeF(800, 600));

    injector->movePointer(0.25, 0.25);
    EXPECT_EQ(pointer(), QPoint(100 + 200, 100 + 150));
    injector->pressButton(PointerButton::left, true, 0.25, 0.25);
    injector->pressButton(PointerButton::left, false, 0.25, 0.25);
    EXPECT_EQ(received(shared), QStringLiteral("[click]"));

    // (0.75, 0.75) of the shared window lies under the other one.
    injector->movePointer(0.75, 0.75);
    injector->pressButton(PointerButton::left, true, 0.75, 0.75);
    injector->pressButton(PointerButton::left, false, 0.75, 0.75);
    // The refused move leaves the pointer where the last allowed one put it, and throws nothing.
    EXPECT_EQ(pointer(), QPoint(300, 250));
    EXPECT_EQ(received(over), QString());

    XDestroyWindow(display, shared);
    XSync(display, False);
    EXPECT_THROW(injector->surfaceSize(), Error);
    EXPECT_THROW(injector->movePointer(0.5, 0.5), Error);
}

TEST_F(XDesktop, whatIsHeldIsLetGoAlsoOnceTheSharedWindowIsGone) {
    const Window shared = open(100, 100, 800, 600);
    XSetInputFocus(display, shared, RevertToParent, CurrentTime);
    XSync(display, False);
    auto injector = createXTestInjector(QStringLiteral("window:%1").arg(shared), true);
    const PhysicalKey h = kKeyH;
    const auto buttonHeld = [&] {
        Window root = 0, child = 0;
        int x = 0, y = 0, windowX = 0, windowY = 0;
        unsigned int mask = 0;
        XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &windowX, &windowY, &mask);
        return (mask & Button1Mask) != 0;
    };
    injector->key(h, true, std::nullopt);
    injector->pressButton(PointerButton::left, true, 0.5, 0.5);
    // Without these two checks the final ones would also pass if nothing had ever been pressed.
    ASSERT_TRUE(keyHeld(h));
    ASSERT_TRUE(buttonHeld());

    XDestroyWindow(display, shared);
    XSync(display, False);
    // A press throws but the releases below must not, or the key and button would stay down on the
    // desktop after the share ended.
    EXPECT_THROW(injector->key(h, true, std::nullopt), Error) << "nothing new is pressed";
    EXPECT_NO_THROW(injector->key(h, false, std::nullopt));
    EXPECT_NO_THROW(injector->pressButton(PointerButton::left, false, 0.5, 0.5));
    EXPECT_FALSE(keyHeld(h));
    EXPECT_FALSE(buttonHeld());
}

TEST_F(XDesktop, aControllersInputLandsOnTheSharersDesktopAndWhatItHeldIsLetGo) {
    const Window window = open(0, 0, 1920, 1080);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    RcLoop loop(createXTestInjector);
    ASSERT_TRUE(loop.grant());
    loop.kimCtl.sendInput({call::RcPointerMove{1, 1}});
    // "h" by its physical key, held; "é" by its text, from a key that has no code.
    loop.kimCtl.sendInput({call::RcKey{.code = 0x0B, .down = true}});
    loop.kimCtl.sendInput({call::RcKey{.code = 0, .down = true, .text = QStringLiteral("é")}});
    loop.clock.advance(0ms);
    EXPECT_EQ(pointer(), QPoint(1919, 1079));
    refreshKeyboard();
    EXPECT_EQ(received(window), QStringLiteral("hé"));

    loop.kimCtl.stop();
    loop.clock.advance(0ms);
    EXPECT_FALSE(keyHeld(kKeyH)) << "the held key was released";
}

TEST_F(XDesktop, aKeyHeldInASharedWindowIsLetGoOnceAnotherWindowHasTheFocus) {
    const Window shared = open(0, 0, 800, 600);
    // The windows do not overlap, so the focus alone decides the outcome.
    const Window other = open(900, 0, 400, 300);
    XSetInputFocus(display, shared, RevertToParent, CurrentTime);
    XSync(display, False);
    RcLoop loop(createXTestInjector, QStringLiteral("window:%1").arg(shared));
    ASSERT_TRUE(loop.grant());
    loop.kimCtl.sendInput({call::RcKey{.code = 0x0B, .down = true}});
    loop.clock.advance(0ms);
    ASSERT_TRUE(keyHeld(kKeyH));

    XSetInputFocus(display, other, RevertToParent, CurrentTime);
    XSync(display, False);
    // No further input is sent, so the release has to come from time passing and not from the next
    // key.
    loop.clock.advance(100ms);
    EXPECT_FALSE(keyHeld(kKeyH));
    // Only the key is let go; the session itself goes on.
    EXPECT_EQ(loop.louCtl.state()->phase, call::RcPhase::controlled);
}

}  // namespace
}  // namespace ostrel::test
