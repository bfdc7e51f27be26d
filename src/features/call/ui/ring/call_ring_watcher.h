#pragma once

#include <optional>

#include <QObject>
#include <QPointer>

#include "base/clock.h"
#include "base/provider.h"
#include "base/task.h"
#include "features/call/controller/call_state.h"
#include "matrix/event.h"

namespace ostrel {
class AccountsController;
class CallNotices;
class NotificationService;
class PreferenceStore;
struct NotificationTarget;
}  // namespace ostrel

namespace ostrel::matrix {
class Client;
class Room;
struct RoomUpdate;
}  // namespace ostrel::matrix

namespace ostrel::call {

class CallController;
class CallPrefsController;
class CallSounds;

/// The one place where incoming calls are recognised, across all signed-in accounts: it turns rings into an
/// incoming call of the controller, ends that ringing when another own device answers or declines it or the
/// caller gives up, plays the ringtone and the ringback, raises and withdraws the notices of calls, and
/// answers their buttons.
class CallRingWatcher : public QObject {
    Q_OBJECT

public:
    struct Services {
        AccountsController& accounts;
        CallController& calls;
        CallPrefsController& prefs;
        CallSounds& sounds;
        NotificationService& notifications;
        CallNotices& notices;
        PreferenceStore& preferences;
        Clock& clock;
    };

    /// The ringtone stops with the sounds, which the frame's layers may outlive.
    explicit CallRingWatcher(Services services);

private:
    struct PendingRing {
        matrix::UserId caller;
        QPointer<matrix::Client> client;
        QString account;
        matrix::EventId ringEventId;
        matrix::RoomId roomId;
    };

    void watch(matrix::Client& client);
    void takeEvent(matrix::Client& client, const matrix::EventPtr& event);
    /// The events of a room that a late key has made readable, as if they had only now arrived.
    void takeReplaced(matrix::Room* room, const matrix::RoomUpdate& update);
    void takeState(matrix::Client& client, const matrix::RoomId& room);
    void follow(const CallState& next);
    Detached answer(QString action, NotificationTarget target);
    /// Whether the user hears nothing of the room.
    bool isQuiet(const matrix::Client& client, const matrix::RoomId& room) const;
    void announceMissed(const matrix::Client& client, const matrix::RoomId& room,
                        const matrix::EventId& ring);

    Services _services;
    std::optional<PendingRing> _pending;
    std::optional<CallState> _previous;
};

/// The watcher of the application's frame.
std::shared_ptr<CallRingWatcher> makeCallRingWatcher(ProviderScope& scope);

}  // namespace ostrel::call
