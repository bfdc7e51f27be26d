// Remote control between this process and a second Ostrel process over the media server's data channel,
// with the grant by Olm through the homeserver, watched on the X server whose screen the peer shares.
#include "remote_rig/remote_rig.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "features/call/remote_control/key_maps.h"
#include "support/await.h"

namespace ostrel::test {
namespace {

using namespace call;

QPoint pointerOn(Display* display) {
    Window root = 0, child = 0;
    int x = 0, y = 0, windowX = 0, windowY = 0;
    unsigned int mask = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &windowX, &windowY, &mask);
    return {x, y};
}

/// What reached `window` so far, as text.
QString typedInto(Display* display, Window window) {
    XSync(display, False);
    QString typed;
    XEvent event;
    while (XCheckWindowEvent(display, window, KeyPressMask, &event)) {
        char text[16] = {};
        KeySym symbol = 0;
        XLookupString(&event.xkey, text, sizeof text, &symbol, nullptr);
        if (symbol < 0x100)
            typed += QChar(char16_t(symbol));
        else if (symbol > 0x1000000) {
            const char32_t point = char32_t(symbol - 0x1000000);
            typed += QString::fromUcs4(&point, 1);
        }
    }
    return typed;
}

bool keyIsDown(Display* display, int linuxCode) {
    char keys[32] = {};
    XQueryKeymap(display, keys);
    const int code = linuxCode + 8;
    return (keys[code / 8] >> (code % 8)) & 1;
}

TEST(RemoteRig, aControllerMovesAndTypesOnThePeersScreenUntilItsPanicKeyTakesControlBack) {
    RemoteRig rig;
    Display* display = rig.display();
    rig.grant();

    // The last pixel of a 1920 × 1080 screen.
    rig.controller().sendInput({RcPointerMove{1, 1}});
    EXPECT_TRUE(eventually([&] { return pointerOn(display) == QPoint(1919, 1079); }));
    rig.controller().sendInput({RcPointerMove{0.5, 0.5}});
    EXPECT_TRUE(eventually([&] { return pointerOn(display) == QPoint(960, 540); }));

    // Another program's window, which has the focus, receives what is typed.
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 100, 100, 800, 600, 0, 0, 0);
    XSelectInput(display, window, KeyPressMask);
    XMapWindow(display, window);
    XSync(display, False);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    rig.controller().sendInput({RcPointerMove{0.25, 0.25}});
    const quint32 keyH = kHidKeyboardPage | 0x0B;
    const quint32 keyI = kHidKeyboardPage | 0x0C;
    for (const quint32 key : {keyH, keyI}) {
        rig.controller().sendInput({RcKey{.code = key, .down = true}});
        rig.controller().sendInput({RcKey{.code = key, .down = false}});
    }
    rig.controller().sendInput({RcKey{.code = 0, .down = true, .text = "é"}});
    QString typed;
    EXPECT_TRUE(eventually([&] {
        typed += typedInto(display, window);
        return typed == "hié";
    })) << typed.toStdString();

    // Shift is held when the sharer presses Ctrl+Alt+Esc on its own keyboard: the key is let go, and the
    // controller learns that control was taken back.
    rig.controller().sendInput({RcKey{.code = kHidKeyboardPage | 0xE1, .down = true}});
    EXPECT_TRUE(eventually([&] { return keyIsDown(display, 42); }));
    const auto press = [&](KeySym symbol, bool down) {
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, symbol), down ? True : False, CurrentTime);
        XFlush(display);
    };
    for (const KeySym symbol : {XK_Control_L, XK_Alt_L, XK_Escape}) press(symbol, true);
    EXPECT_TRUE(eventually([&] { return rig.controller().state()->phase == RcPhase::idle; }));
    for (const KeySym symbol : {XK_Escape, XK_Alt_L, XK_Control_L}) press(symbol, false);
    EXPECT_EQ(rig.controller().state()->endReason, RcEndReason::revoked);
    EXPECT_TRUE(eventually([&] { return !keyIsDown(display, 42); }));
}

}  // namespace
}  // namespace ostrel::test
