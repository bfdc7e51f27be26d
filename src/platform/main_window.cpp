/*
 * Derives from the view how present the user is. Every change of visibility or focus leads to
 * `refreshLifecycle`, which works the state out afresh. `attach` needs a running QGuiApplication
 * and also sets the first state.
 */
#include "platform/main_window.h"

#include <QGuiApplication>

namespace ostrel {

const Provider<MainWindow> mainWindowProvider([](ProviderScope&) { return std::make_unique<MainWindow>(); });

void MainWindow::attach(QWindow& view) {
    _view = &view;
    connect(&view, &QWindow::visibilityChanged, this, &MainWindow::refreshLifecycle);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &MainWindow::refreshLifecycle);
    watchHostWindow();
    refreshLifecycle();
}

void MainWindow::refreshLifecycle() {
    // The null check must come first, as `isMinimized` may use the view unchecked; a destroyed
    // view counts as hidden.
    if (!_view || !_view->isVisible() || isMinimized()) return _lifecycle.set(Lifecycle::hidden);
    _lifecycle.set(QGuiApplication::focusWindow() == _view ? Lifecycle::resumed : Lifecycle::inactive);
}

}  // namespace ostrel
