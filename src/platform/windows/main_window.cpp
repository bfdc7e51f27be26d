#include "platform/main_window.h"

#include <windows.h>

#include <private/qwindow_p.h>

#include <bit>
#include <string>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QExposeEvent>

#include "base/event_loop.h"

namespace ostrel {
namespace {

HWND handleOf(const QWindow& view) {
    return std::bit_cast<HWND>(view.winId());
}

HWND topLevelOf(const QWindow& view) {
    return GetAncestor(handleOf(view), GA_ROOT);
}

/// Follows the host's window around `view`, for what Windows tells only top-level windows.
class HostWatcher final : public QObject, public QAbstractNativeEventFilter {
public:
    HostWatcher(QWindow& view, std::function<void()> onStateChange, QObject* parent)
        : QObject(parent),
          _view(handleOf(view)),
          _host(topLevelOf(view)),
          _stateChange(std::move(onStateChange)) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray&, void* event, qintptr*) override {
        const MSG& message = *static_cast<MSG*>(event);
        if (message.hwnd != _host) return false;
        if (message.message == WM_WINDOWPOSCHANGED) _stateChange.request();
        // This is how Qt learns of a switch between the light and the dark app mode.
        if (message.message == WM_SETTINGCHANGE)
            SendMessageW(_view, WM_SETTINGCHANGE, message.wParam, message.lParam);
        return false;
    }

private:
    const HWND _view;
    const HWND _host;
    CoalescedCall _stateChange;
};

}  // namespace

void MainWindow::watchHostWindow() {
    if (_view->parent()) new HostWatcher(*_view, [this] { refreshLifecycle(); }, this);
}

bool MainWindow::isMinimized() const {
    return IsIconic(topLevelOf(*_view));
}

void MainWindow::bringToFront() {
    if (!_view) return;
    if (isMinimized()) ShowWindow(topLevelOf(*_view), SW_RESTORE);
    SetForegroundWindow(topLevelOf(*_view));
}

QString MainWindow::title() const {
    if (!_view) return {};
    const HWND window = topLevelOf(*_view);
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return QString::fromStdWString(text);
}

void MainWindow::setTitle(const QString& title) {
    if (_view) SetWindowTextW(topLevelOf(*_view), reinterpret_cast<const wchar_t*>(title.utf16()));
}

/// Windows never asks the child of a hidden window to paint, and Qt draws only what has been exposed.
void MainWindow::forceRedraw() {
    qt_window_private(_view)->exposed = true;
    QExposeEvent exposure(QRect({}, _view->size()));
    QCoreApplication::sendEvent(_view, &exposure);
}

}  // namespace ostrel
