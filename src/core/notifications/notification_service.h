#pragma once

#include <map>
#include <memory>
#include <optional>

#include <QMetaMethod>
#include <QObject>

#include "base/provider.h"
#include "base/task.h"
#include "core/notifications/notification_target.h"
#include "matrix/event.h"
#include "matrix/forward.h"

namespace ostrel {

class ChatToasts;
class NotificationBackend;
class PreferenceStore;
struct DesktopNotification;
struct NotificationResponse;

enum class NotificationState { on, off, permissionDenied };

/// The one source of desktop notifications: it decides which events of any account the user is told about,
/// posts the notices of updates and, for `CallNotices` and `RemoteControlNotice`, theirs, and routes the
/// clicks. Until `initialize` has succeeded it posts nothing.
///
/// A click reaches whoever is connected to its signal. One that comes before anybody is, as the click that
/// started the program does, is held, the latest of each kind, and delivered once somebody connects.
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

    /// Opens what a notice points at, as a click on it does; for the target named on the command line.
    void openTarget(const NotificationTarget& target);
    /// Forgets a click that waits for its handler: the command line named a target that cannot be read, and
    /// what it names replaces whatever was clicked meanwhile.
    void forgetHeldTarget() { _held.target.reset(); }

    /// Posts the notice once initialized, and before that nothing.
    Task<> post(DesktopNotification notice);
    void withdraw(int id);
    /// Of an account whose notifications are on; null otherwise.
    ChatToasts* chatsOf(const QString& account) const;
    /// Runs `work` unattended: a failure is only logged.
    Detached guard(Task<> work);

signals:
    /// An account's switch or the device sound has changed.
    void changed();

    /// A notice of a chat or a call was clicked.
    void targetOpened(const NotificationTarget& target);
    /// Accept or decline on the notice of an incoming call.
    void callActionChosen(const QString& actionId, const NotificationTarget& target);
    /// Stop on the notice of remote control.
    void remoteControlStopped();
    /// The notice of an update was clicked.
    void updateOpened();

protected:
    void connectNotify(const QMetaMethod& signal) override;

private:
    struct HeldClicks {
        std::optional<NotificationTarget> target;
        std::optional<std::pair<QString, NotificationTarget>> callAction;
        bool remoteControlStop = false;
        bool updateOpen = false;
    };

    template <typename Signal>
    bool isHandled(Signal signal) const {
        return isSignalConnected(QMetaMethod::fromSignal(signal));
    }
    void deliverHeldClicks();

    ChatToasts* toastsOf(const QString& account) const;
    void notify(ChatToasts& toasts, const matrix::EventPtr& event);
    Task<> retireLegacyPush(matrix::Client& client);

    void route(const NotificationResponse& response);
    void open(const QString& payload);
    Detached handleAction(NotificationResponse response);

    PreferenceStore& _preferences;
    NotificationBackend& _backend;
    std::map<QString, std::unique_ptr<ChatToasts>> _accounts;
    Completer<> _attached;
    Task<> _whenAttached = _attached.task();
    bool _initialized = false;
    HeldClicks _held;
};

extern const Provider<NotificationService> notificationServiceProvider;

}  // namespace ostrel
