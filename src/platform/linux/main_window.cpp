#include "platform/main_window.h"

namespace ostrel {

// The view is the top-level window here, so Qt reports all that happens to it.
void MainWindow::watchHostWindow() {}

void MainWindow::forceRedraw() {
    _view->requestUpdate();
}

bool MainWindow::isMinimized() const {
    return _view->windowStates().testFlag(Qt::WindowMinimized);
}

QString MainWindow::title() const {
    return _view ? _view->title() : QString();
}

void MainWindow::setTitle(const QString& title) {
    if (_view) _view->setTitle(title);
}

void MainWindow::bringToFront() {
    if (!_view) return;
    _view->setWindowStates(_view->windowStates() & ~Qt::WindowMinimized);
    _view->setVisible(true);
    _view->raise();
    _view->requestActivate();
}

}  // namespace ostrel
