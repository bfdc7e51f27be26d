#pragma once

#include <ctime>

#include <QCoreApplication>
#include <QEventLoop>
#include <QQuickWindow>

#include "support/report.h"

namespace ostrel::bench {

/// Measures a window on the basic render loop. Work is the processor time of the UI thread, layout and
/// scene-graph synchronisation included. Drawing is left out: it is the render thread's wherever there is a
/// graphics card.
class FrameMeter : public QObject {
public:
    explicit FrameMeter(QQuickWindow& window) : _window(window) {
        connect(&window, &QQuickWindow::beforeRendering, this, [this] { _drawingMs -= threadTimeMs(); });
        connect(&window, &QQuickWindow::frameSwapped, this, [this] { _drawingMs += threadTimeMs(); });
    }

    void nextFrame() {
        QEventLoop loop;
        connect(&_window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
        _window.update();
        loop.exec();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    double workOf(const std::function<void()>& action) const {
        const double drawingBefore = _drawingMs;
        return threadMillisecondsOf(action) - (_drawingMs - drawingBefore);
    }

private:
    static double threadTimeMs() {
        timespec time{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        return time.tv_sec * 1e3 + time.tv_nsec / 1e6;
    }

    QQuickWindow& _window;
    double _drawingMs = 0;
};

}  // namespace ostrel::bench
