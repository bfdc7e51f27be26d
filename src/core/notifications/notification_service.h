#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <QObject>

#include "base/provider.h"
#include "base/task.h"
#include "core/notifications/notification_target.h"
#include "matrix/event.h"

namespace ostrel {

class ChatToasts;
class NotificationBackend;
class PreferenceStore;
struct DesktopNotification;
struct NotificationResponse;

namespace matrix {
class Client;
}

enum class NotificationState { on, off, permissionDenied };

/// The one source of desktop notifications: it decides which events of any account the user is told about,
/// posts the notices of calls and updates, and routes the clicks. Until `initialize` has succeeded it posts
/// nothing.
class NotificationService : public QObject {
    Q_OBJECT

public:
    NotificationService(PreferenceStore& preferences, NotificationBackend& backend);
    ~NotificationService() override;

    /// Throws where the system has no notifications.
    void initialize();
    bool isInitialized() const { return _initialized; }
    /// Follows the client from now on, in place of an earlier one of its account.
    void attach(matrix::Client& client);

    bool enabled(const QString& account) const;
    NotificationState stateOf(const QString& account) const;
    /// Whether the user has ever chosen on or off.
    bool decided(const QString& account) const;
    /// Stays off where the system has no notifications.
    NotificationState enable(const matrix::Client& client);
    /// Also withdraws what is shown.
    Task<> disable(matrix::Client& client);
    void decline(const matrix::Client& client);

    bool deviceSound() const;
    void setDeviceSound(bool on);

    struct AppUpdateNotice {
        int build = 0;
        QString title;
        QString body;
        QString payload;
    };
    Task<> showAppUpdate(const AppUpdateNotice& notice);

    enum class CallKind { voice, video };
    Task<> showIncomingCall(const QString& account, const matrix::RoomId& room, const QString& caller,
                            CallKind kind);
    void cancelIncomingCall(const QString& account, const matrix::RoomId& room);
    /// Adds a line to the room's notification.
    void showMissedCall(const QString& account, const matrix::RoomId& room, const QString& name,
                        const matrix::EventId& ring);
    /// Names the peer even while content is hidden, and offers Stop.
    void showRemoteControl(const QString& peer);
    void cancelRemoteControl();

    /// What clicks lead to, each installed by the feature that handles it.
    std::function<void(const NotificationTarget&)> onOpenTarget;
    std::function<void(const QString& actionId, const NotificationTarget&)> onCallAction;
    std::function<void()> onRemoteControlStop;
    std::function<void()> onOpenUpdate;
    /// A click that came before its handler, for whoever installs that.
    std::optional<NotificationTarget> pendingLaunchTarget;
    bool pendingUpdateOpen = false;
    /// Hands `pendingLaunchTarget` to `onOpenTarget`, once there are both.
    void openPendingTarget();

signals:
    /// An account's switch or the device sound has changed.
    void changed();

private:
    ChatToasts* toastsOf(const QString& account) const;
    void notify(ChatToasts& toasts, const matrix::EventPtr& event);
    Task<> retireLegacyPush(matrix::Client& client);
    Task<> post(DesktopNotification notice);
    void withdraw(int id);
    /// Runs `work` unattended: a failure is only logged.
    void guard(Task<> work);

    void route(const NotificationResponse& response);
    void open(const QString& payload);
    void handleAction(NotificationResponse response);

    PreferenceStore& _preferences;
    NotificationBackend& _backend;
    std::map<QString, std::unique_ptr<ChatToasts>> _accounts;
    Completer<> _attached;
    Task<> _whenAttached = _attached.task();
    bool _initialized = false;
};

extern const Provider<NotificationService> notificationServiceProvider;

}  // namespace ostrel
