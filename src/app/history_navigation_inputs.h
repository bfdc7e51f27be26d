#pragma once

#include <optional>

#include <QObject>

#include "base/clock.h"

class QWindow;

namespace ostrel {

class LockStateController;
class Overlays;
class Router;

/// Going back and forward by the mouse's buttons, Alt+Left and Alt+Right, and the keyboard's back key. On a
/// first page that key, pressed twice, ends Ostrel. None of them works while Ostrel is locked.
class HistoryNavigationInputs : public QObject {
    Q_OBJECT

public:
    HistoryNavigationInputs(QWindow& window, Router& router, Overlays& overlays, LockStateController& lock,
                            Clock& clock);

signals:
    void exitConfirmed();

private:
    bool eventFilter(QObject* window, QEvent* event) override;
    /// False if there is nothing to go back to.
    bool goBack();
    void goForward();
    void pressSystemBack();

    Router& _router;
    Overlays& _overlays;
    LockStateController& _lock;
    Clock& _clock;
    /// Exit guard of the first pages: when the back key last asked to be pressed again.
    std::optional<Duration> _exitAskedAt;
};

}  // namespace ostrel
