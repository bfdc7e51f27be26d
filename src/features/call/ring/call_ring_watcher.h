#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QObject>

#include "base/clock.h"
#include "base/provider.h"
#include "base/task.h"
#include "features/call/controller/call_state.h"
#include "features/call/rtc/room_call_members.h"
#include "matrix/event.h"
#include "matrix/forward.h"

namespace ostrel {
class AccountsController;
class CallNotices;
class NotificationService;
class PreferenceStore;
struct NotificationTarget;
}  // namespace ostrel

namespace ostrel::call {

class CallController;
class CallPrefsController;
class CallSounds;
class RoomCallMembers;
struct IncomingRing;

/// The one place where incoming calls are recognised, across all signed-in accounts: it turns rings into an
/// incoming call of the controller, ends that ringing when another own device answers or declines it or the
/// caller gives up, plays the ringtone and the ringback, raises and withdraws the notices of calls, and
/// answers their buttons. The ring itself is the controller's.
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
        /// The call members of a room of an account (`roomCallMembersProvider`).
        std::function<std::shared_ptr<RoomCallMembers>(const AccountRoom&)> members;
    };

    /// The ringtone stops with the sounds, which the frame's layers may outlive.
    explicit CallRingWatcher(Services services);

private:
    void watch(matrix::Client& client);
    void takeEvent(matrix::Client& client, const matrix::EventPtr& event);
    /// The events of a room that a late key has made readable, as if they had only now arrived.
    void takeReplaced(matrix::Room* room, const matrix::RoomUpdate& update);
    /// The call members of the ringing room have changed.
    void takeMembers();
    void follow(const CallState& next);
    void takeEnd(const IncomingRing& ring);
    Detached answer(QString action, NotificationTarget target);
    /// Whether the user hears nothing of the room.
    bool isQuiet(const matrix::Client& client, const matrix::RoomId& room) const;
    void announceMissed(const QString& account, const matrix::RoomId& room, const QString& fallbackName,
                        const matrix::EventId& ring);

    Services _services;
    std::optional<CallState> _previous;
    /// Those of the ringing room, while a ring shows.
    std::shared_ptr<RoomCallMembers> _ringMembers;
};

/// The watcher of the application's frame.
std::shared_ptr<CallRingWatcher> makeCallRingWatcher(ProviderScope& scope);

}  // namespace ostrel::call
