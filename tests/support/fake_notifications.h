#pragma once

#include <QMap>

#include "platform/notification_backend.h"

namespace ostrel::test {

/// Keeps what the desktop would show.
struct FakeNotifications final : NotificationBackend {
    void initialize() override {
        if (!isAvailable) throw Error("No notifications here");
    }
    Task<> show(DesktopNotification notification) override {
        shown.insert(notification.id, notification);
        posted.append(notification);
        co_return;
    }
    Task<> cancel(int id) override {
        shown.remove(id);
        co_return;
    }

    bool isAvailable = true;
    QMap<int, DesktopNotification> shown;
    /// Everything that was ever shown, oldest first.
    QList<DesktopNotification> posted;
};

}  // namespace ostrel::test
