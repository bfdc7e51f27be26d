#pragma once

#include <optional>

#include <QDBusConnection>
#include <QHash>

#include "base/async.h"
#include "platform/notification_backend.h"

namespace ostrel {

/// Notifications through `org.freedesktop.Notifications`.
///
/// The daemon numbers them itself and cannot start us for a click, so they are withdrawn when we quit.
class DBusNotifications final : public NotificationBackend {
    Q_OBJECT

public:
    /// An empty `busAddress` stands for the session's bus.
    explicit DBusNotifications(QString busAddress = {}) : _busAddress(std::move(busAddress)) {}
    ~DBusNotifications() override;

    void initialize() override;
    Task<> show(DesktopNotification notification) override;
    Task<> cancel(int id) override;

private slots:
    void handleAction(uint daemonId, const QString& action);
    void handleClosed(uint daemonId);

private:
    struct Shown {
        uint daemonId = 0;
        QString payload;
    };

    Task<QVariant> call(QString method, QVariantList arguments = {});

    QString _busAddress;
    std::optional<QDBusConnection> _bus;
    std::optional<bool> _readsMarkup;
    QHash<int, Shown> _shown;
    AsyncMutex _calls;
};

}  // namespace ostrel
