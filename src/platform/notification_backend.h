#pragma once

#include <optional>

#include <QDateTime>
#include <QList>
#include <QObject>

#include "base/provider.h"
#include "base/task.h"

namespace ostrel {

struct NotificationButton {
    QString label;
    QString actionId;
    /// Drawn as a warning, where the system can.
    bool isCritical = false;

    bool operator==(const NotificationButton&) const = default;
};

/// All its texts are plain, and may have been written by anybody: a backend escapes them for its own markup.
struct DesktopNotification {
    /// 31 bits, the same in every run. A notification replaces the shown one of the same id.
    int id = 0;
    QString title;
    QString body;
    /// Comes back in the response.
    QString payload;
    /// Otherwise it plays the system's notification sound.
    bool isSilent = false;
    /// When the thing happened, if that is not now.
    std::optional<QDateTime> timestamp;
    /// Stays on screen for longer than usual.
    bool isLong = false;
    QList<NotificationButton> buttons;

    bool operator==(const DesktopNotification&) const = default;
};

/// A click on a notification or on one of its buttons.
struct NotificationResponse {
    /// Empty for the notification itself.
    QString actionId;
    /// What was typed into it, where the system offers that.
    QString input;
    QString payload;
};

/// The system's desktop notifications. Calls take effect in their order.
class NotificationBackend : public QObject {
    Q_OBJECT

public:
    static constexpr QLatin1StringView kApplicationName{"Ostrel"};
    static constexpr QLatin1StringView kApplicationId{"dev.ostrel.ostrel"};

    /// Throws where there are no notifications. The start waits for it, so it must be quick.
    virtual void initialize() = 0;
    /// The payload of the notification whose click started this process, if one did.
    virtual std::optional<QString> launchPayload() const { return std::nullopt; }

    virtual Task<> show(DesktopNotification notification) = 0;
    /// Does nothing for an id that is not shown.
    virtual Task<> cancel(int id) = 0;

signals:
    /// May be emitted on any thread; it is delivered on the main one.
    void responded(const ostrel::NotificationResponse& response);
};

extern const Provider<NotificationBackend> notificationBackendProvider;

}  // namespace ostrel
