#pragma once

#include <functional>

#include "base/provider.h"
#include "core/view/view.h"

namespace ostrel {

class LockStateController;

/// Gives `LockGate` its lock screen while Ostrel is locked, and keeps every shortcut from firing meanwhile:
/// those work even in items that are hidden.
class LockGateController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(ostrel::View screen MEMBER _screen NOTIFY changed)

public:
    LockGateController(LockStateController& state, std::function<View()> makeScreen);
    static LockGateController* create(QQmlEngine* engine, QJSEngine*);

signals:
    void changed();

private:
    bool eventFilter(QObject* receiver, QEvent* event) override;

    View _screen;
};

extern const Provider<LockGateController> lockGateProvider;

}  // namespace ostrel
