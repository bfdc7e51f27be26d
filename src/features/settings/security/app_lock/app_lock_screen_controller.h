#pragma once

#include <functional>

#include <QQmlEngine>

#include "base/task.h"
#include "core/l10n/catalogue.h"

namespace ostrel {

class AppLockController;
class LockStateController;
class Overlays;

/// The page on which the app lock is turned on and off and its PIN and delay are set.
class AppLockScreenController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(bool enabled READ isEnabled NOTIFY changed FINAL)
    Q_PROPERTY(QString delayLabel READ delayLabel NOTIFY changed FINAL)
    Q_PROPERTY(bool hidesNotificationContent READ hidesNotificationContent NOTIFY changed FINAL)

public:
    AppLockScreenController(AppLockController& settings, LockStateController& state, Overlays& overlays);

    bool isEnabled() const;
    QString delayLabel() const;
    bool hidesNotificationContent() const;

    Q_INVOKABLE Detached setEnabled(bool enabled);
    Q_INVOKABLE Detached changePin();
    Q_INVOKABLE Detached pickDelay();
    Q_INVOKABLE void lockNow();
    Q_INVOKABLE void setHideNotificationContent(bool hide);

signals:
    void changed();

private:
    Task<bool> turnOn();
    Task<bool> turnOff();
    /// Empty if the dialog was dismissed.
    Task<QString> askForNewPin(std::function<QString(Strings)> title);

    AppLockController& _settings;
    LockStateController& _state;
    Overlays& _overlays;
};

}  // namespace ostrel
