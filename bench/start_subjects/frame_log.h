#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

#include <QQuickWindow>

namespace ostrel::bench {

/// Prints the steady clock's nanoseconds after every frame, from the first one for which `isComplete` holds.
inline void logFrames(QQuickWindow& window, std::function<bool()> isComplete) {
    const auto complete = std::make_shared<std::atomic<bool>>(false);
    const auto drawingComplete = std::make_shared<bool>(false);
    QObject::connect(&window, &QQuickWindow::afterAnimating, [=] { *complete = *complete || isComplete(); });
    // These two run on the render thread.
    QObject::connect(&window, &QQuickWindow::beforeSynchronizing, [=] { *drawingComplete = *complete; });
    QObject::connect(&window, &QQuickWindow::frameSwapped, [=, &window] {
        if (!*drawingComplete) return;
        // Started on the software renderer only when asked for it, as the figures of each differ.
        const auto wanted = qEnvironmentVariable("QT_QUICK_BACKEND") == u"software"
                                ? QSGRendererInterface::Software
                                : QSGRendererInterface::OpenGL;
        if (window.rendererInterface()->graphicsApi() != wanted) qFatal("Not on the renderer asked for");
        const std::chrono::nanoseconds now = std::chrono::steady_clock::now().time_since_epoch();
        std::printf("%lld\n", static_cast<long long>(now.count()));
        std::fflush(stdout);
    });
}

}  // namespace ostrel::bench
