/*
 * Shows a bare QML window and has a time printed for each frame, the first included, because
 * logging is connected before the window is shown.
 */
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>

#include "frame_log.h"

int main(int argc, char** argv) {
    const QGuiApplication application(argc, argv);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nWindow { width: 1280; height: 720 }", {});
    const std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
    ostrel::bench::logFrames(*window, [] { return true; });
    window->show();
    return QGuiApplication::exec();
}
