/*
 * Builds the application and its driver anew for each start and drops both on quit, while the
 * profile outlives them, so a restart meets the same folders.
 */
#include "window/test_app.h"

namespace ostrel::test {

void TestApp::start(const QStringList& arguments) {
    startHidden(arguments);
    _driver->open();
}

void TestApp::startHidden(const QStringList& arguments) {
    _application = std::make_unique<Application>();
    _driver = std::make_unique<WindowDriver>(_application->view());
    _profile.installInto(scope());
    if (_prepare) _prepare(scope());
    await(_application->start(arguments));
}

void TestApp::quit() {
    // The driver goes first, as it refers to the application's window.
    _driver.reset();
    _application.reset();
    settle();
}

void TestApp::restart() {
    quit();
    start();
}

}  // namespace ostrel::test
