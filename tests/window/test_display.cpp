/*
 * Starts a private Xvfb, points the environment at it and only then creates the application
 * object, since Qt reads its platform settings at that moment; the destructor takes both down in
 * reverse.
 */
#include "window/test_display.h"

#include <sys/prctl.h>

#include <csignal>

#include "platform/gui_application.h"

namespace ostrel::test {

TestDisplay::TestDisplay(int& argc, char** argv) {
    // Runs in the child before exec: the kernel ends the server even when this process dies
    // without reaching the destructor.
    _server.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    _server.start("Xvfb",
                  {"-displayfd", "1", "-screen", "0", "1600x1200x24", "-dpi", "96", "-nolisten", "tcp"});
    while (!_server.canReadLine()) {
        if (!_server.waitForReadyRead(60'000)) qFatal("Xvfb did not start");
    }
    // The server writes the display number that it chose as a line of its own: 7 becomes ":7".
    qputenv("DISPLAY", ':' + _server.readLine().trimmed());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_NO_GLIB", "1");
    if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", _runtimeFolder.path().toUtf8());
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    qputenv("LANGUAGE", "en_US");
    qputenv("LC_ALL", "C.UTF-8");
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND")) {
        qputenv("QT_QUICK_BACKEND", "software");
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    }
    _application = createGuiApplication(argc, argv);
}

TestDisplay::~TestDisplay() {
    _application.reset();
    _server.terminate();
    _server.waitForFinished();
}

}  // namespace ostrel::test
