#pragma once

#include "features/settings/notifications/push_rules_editor.h"
#include "features/settings/permissions/access_list_controller.h"

namespace ostrel {

class AppLockController;
class Router;

/// The notification settings: this device's switches beside the account's push rules.
class NotificationsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(ostrel::AccessListController* access READ access CONSTANT FINAL)
    Q_PROPERTY(ostrel::PushRulesEditor* rules READ rules CONSTANT FINAL)
    Q_PROPERTY(bool deviceSound READ deviceSound NOTIFY changed FINAL)
    Q_PROPERTY(bool hasDeviceSound READ hasDeviceSound NOTIFY changed FINAL)
    Q_PROPERTY(bool hidesContent READ hidesContent NOTIFY changed FINAL)
    Q_PROPERTY(bool hasLockPage READ hasLockPage CONSTANT FINAL)

public:
    NotificationsController(AccessListController::Services services, AppLockController& appLock,
                            Router& router);

    AccessListController* access() { return &_access; }
    PushRulesEditor* rules() { return &_rules; }

    /// On where the system has no notifications, which leaves nothing to switch.
    bool deviceSound() const;
    bool hasDeviceSound() const;
    Q_INVOKABLE void setDeviceSound(bool on);

    /// This one is changed on the app lock's page.
    bool hidesContent() const;
    bool hasLockPage() const;
    Q_INVOKABLE void openLockPage();

signals:
    void changed();

private:
    NotificationService& _notifications;
    AppLockController& _appLock;
    Router& _router;
    AccessListController _access;
    PushRulesEditor _rules;
};

}  // namespace ostrel
