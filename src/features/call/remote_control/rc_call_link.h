#pragma once

#include <QPointer>

#include "features/call/remote_control/remote_control_controller.h"

namespace ostrel {
class LockStateController;
class NotificationService;
class RemoteControlNotice;
}  // namespace ostrel

namespace ostrel::call {

class CallController;

/// The participants of the call as remote control counts them: those in the call's media. A member whose
/// membership stands but who dropped out of the media can neither see a screen nor send input.
QList<MediaParticipant> rcParticipantsOf(const QList<CallParticipantView>& participants);

/// Ties the remote-control controller to the rest of the application: it hands it the call with the data
/// channel of the call's media, ends the session when the app locks, and while this desktop is controlled
/// shows the notice whose Stop ends it.
class RcCallLink : public QObject {
    Q_OBJECT

public:
    RcCallLink(RemoteControlController& control, CallController& calls, LockStateController& lock,
               NotificationService& notifications, RemoteControlNotice& notice, QObject* parent = nullptr);

private:
    void followCall();
    void followSession(const RcStatePtr& previous, const RcStatePtr& current);

    RemoteControlController& _control;
    CallController& _calls;
    RemoteControlNotice& _notice;
    QPointer<CallMedia> _media;
    /// A child of the media, so that it goes with them and the controller notices.
    QPointer<MediaRcChannel> _channel;
};

}  // namespace ostrel::call
