#pragma once

#include <QPointer>
#include <QWindow>

#include "base/observable.h"
#include "base/provider.h"

namespace ostrel {

/// How present the user is, as far as the window can tell.
enum class Lifecycle {
    resumed,   ///< The window has the keyboard focus.
    inactive,  ///< It is on screen, but another one has the focus.
    hidden,    ///< It is minimised, or not shown yet.
};

/// The application's one window, whether it is the view itself or a host's window around the view.
class MainWindow : public QObject {
public:
    /// Start-up calls it with the view.
    void attach(QWindow& view);
    QWindow* view() const { return _view; }

    Observable<Lifecycle>& lifecycle() { return _lifecycle; }

    /// Restores the window if it is minimised, and asks for the focus.
    void bringToFront();

    /// The title of the window on the desktop; empty before `attach`.
    QString title() const;
    void setTitle(const QString& title);

    /// Draws a frame, even while a host keeps its window hidden.
    void forceRedraw();

private:
    void refreshLifecycle();

    // What a host's window changes; each system has its own.
    void watchHostWindow();
    bool isMinimized() const;

    QPointer<QWindow> _view;
    Observable<Lifecycle> _lifecycle{Lifecycle::hidden};
};

extern const Provider<MainWindow> mainWindowProvider;

}  // namespace ostrel
