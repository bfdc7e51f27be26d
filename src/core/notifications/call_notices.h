#pragma once

#include <QObject>

#include "base/provider.h"
#include "base/task.h"
#include "matrix/ids.h"

namespace ostrel {

class NotificationService;
class PreferenceStore;

/// The notices of calls: the ring of an incoming call, and a missed call as a line of its room's chat
/// notification. A click on one reaches `NotificationService::targetOpened` or `callActionChosen`.
class CallNotices : public QObject {
public:
    CallNotices(NotificationService& service, PreferenceStore& preferences);

    enum class CallKind { voice, video };
    Task<> showIncomingCall(const QString& account, const matrix::RoomId& room, const QString& caller,
                            CallKind kind);
    void cancelIncomingCall(const QString& account, const matrix::RoomId& room);
    /// Adds a line to the room's notification, while the account's notifications are on.
    void showMissedCall(const QString& account, const matrix::RoomId& room, const QString& name,
                        const matrix::EventId& ring);

private:
    NotificationService& _service;
    PreferenceStore& _preferences;
};

extern const Provider<CallNotices> callNoticesProvider;

}  // namespace ostrel
