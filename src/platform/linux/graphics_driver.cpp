#include "platform/graphics_driver.h"

#include <dlfcn.h>

#include <QGuiApplication>
#include <QOpenGLContext>

namespace ostrel {
namespace {

// The two functions of the X and GLX client libraries that this calls, as they declare them.
using DefaultScreen = int (*)(Display*);
using QueryExtensionsString = const char* (*)(Display*, int);

/// Qt Quick draws with OpenGL through GLX on X11 unless a variable asks for another way.
bool drawsWithGlx() {
    const auto unsetOr = [](const char* name, QByteArrayView value) {
        const QByteArray set = qgetenv(name);
        return set.isEmpty() || set == value;
    };
    return unsetOr("QT_XCB_GL_INTEGRATION", "xcb_glx") && qgetenv("QT_QUICK_BACKEND").isEmpty() &&
           unsetOr("QSG_RHI_BACKEND", "opengl");
}

template <typename Function>
Function resolve(void* library, const char* name) {
    return library ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
}

}  // namespace

bool canLoadGraphicsDriverAhead() {
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>() && drawsWithGlx();
}

void loadGraphicsDriver() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !drawsWithGlx()) return;
    // Both libraries stay loaded: Qt uses them as well, and the display goes on using the driver. Xlib and
    // GLX take calls from several threads, and a display's first GLX call loads the driver for its screens.
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
    void* glx = dlopen("libGL.so.1", RTLD_LAZY | RTLD_LOCAL);
    const auto defaultScreen = resolve<DefaultScreen>(xlib, "XDefaultScreen");
    const auto queryExtensions = resolve<QueryExtensionsString>(glx, "glXQueryExtensionsString");
    if (defaultScreen && queryExtensions) queryExtensions(x11->display(), defaultScreen(x11->display()));
    // The first window asks whether it may draw on a thread of its own, and Qt finds out with a context of
    // its own, made once and remembered: here, beside the start, rather than on the UI thread.
    QOpenGLContext::supportsThreadedOpenGL();
}

}  // namespace ostrel
