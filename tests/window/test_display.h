#pragma once

#include <memory>

#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

namespace ostrel::test {

/// An X server of this process's own with the application object on it, so that tests that run side by side
/// share neither focus nor clipboard. Nothing of the developer's desktop (display, keyring, notifications) is
/// touched.
class TestDisplay {
public:
    TestDisplay(int& argc, char** argv);
    ~TestDisplay();

private:
    QTemporaryDir _runtimeFolder;
    QProcess _server;
    std::unique_ptr<QGuiApplication> _application;
};

}  // namespace ostrel::test
