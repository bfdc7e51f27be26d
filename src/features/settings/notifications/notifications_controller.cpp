/*
 * Joins the device's notification service, the app lock and the push rules for one settings page.
 * Changes of the service and of the lock both go out as a single changed signal, while the access
 * list and the rules editor are sub-objects with updates of their own.
 */
#include "features/settings/notifications/notifications_controller.h"

#include "core/lock/app_lock.h"
#include "core/notifications/notification_service.h"
#include "core/router/locations.h"
#include "core/router/router.h"
#include "matrix/client.h"

namespace ostrel {

// Of the two items, backgroundService yields no entry in AccessListController, so the list shows
// the notifications row alone.
NotificationsController::NotificationsController(AccessListController::Services services,
                                                 AppLockController& appLock, Router& router)
    : _notifications(services.notifications),
      _appLock(appLock),
      _router(router),
      _access(services, {.items = {AccessItem::notifications, AccessItem::backgroundService}}),
      _rules(services.client.pushRules(), services.overlays) {
    connect(&_notifications, &NotificationService::changed, this, &NotificationsController::changed);
    connect(&appLock, &AppLockController::changed, this, &NotificationsController::changed);
}

bool NotificationsController::deviceSound() const {
    return !hasDeviceSound() || _notifications.deviceSound();
}

bool NotificationsController::hasDeviceSound() const {
    return _notifications.isInitialized();
}

void NotificationsController::setDeviceSound(bool on) {
    if (hasDeviceSound()) _notifications.setDeviceSound(on);
}

bool NotificationsController::hidesContent() const {
    return _appLock.settings().hideNotificationContent;
}

bool NotificationsController::hasLockPage() const {
    return _router.knows(settingsLocation("lock"));
}

// Checks again for itself, so a call without the page in the router does nothing.
void NotificationsController::openLockPage() {
    if (hasLockPage()) _router.push(settingsLocation("lock"));
}

}  // namespace ostrel
