/*
 * Feeds call changes, the app lock and the Stop of the notice into the remote control controller,
 * and shows or withdraws that notice as the session state changes. The call is handed over as a
 * whole snapshot each time, together with a data channel that is kept as long as the call's media
 * stay the same.
 */
#include "features/call/remote_control/rc_call_link.h"

#include "core/lock/lock_state.h"
#include "core/notifications/notification_service.h"
#include "core/notifications/remote_control_notice.h"
#include "features/call/controller/call_controller.h"

namespace ostrel::call {

QList<MediaParticipant> rcParticipantsOf(const QList<CallParticipantView>& participants) {
    QList<MediaParticipant> inMedia;
    for (const CallParticipantView& participant : participants) {
        if (participant.inMedia)
            inMedia.append({.identity = participant.identity,
                            .isLocal = participant.isLocal,
                            .screen = participant.screen});
    }
    return inMedia;
}

RcCallLink::RcCallLink(RemoteControlController& control, CallController& calls, LockStateController& lock,
                       NotificationService& notifications, RemoteControlNotice& notice, QObject* parent)
    : QObject(parent), _control(control), _calls(calls), _notice(notice) {
    connect(&calls, &CallController::stateChanged, this, &RcCallLink::followCall);
    connect(&lock, &LockStateController::changed, this, [this, &lock] {
        if (lock.isLocked()) _control.stop();
    });
    connect(&control, &RemoteControlController::stateChanged, this, &RcCallLink::followSession);
    // Connected for the whole run, so that a Stop clicked after the session is never kept for the next one.
    connect(&notifications, &NotificationService::remoteControlStopped, this, [this] {
        // Outside the controlled phase a late Stop must not end whatever else the controller is
        // doing.
        if (_control.state()->phase == RcPhase::controlled) _control.stop();
    });
    followCall();
}

void RcCallLink::followCall() {
    const CallState& state = _calls.state();
    CallSession* session = _calls.session();
    CallMedia* media = session && isActive(state.phase) ? &session->media() : nullptr;
    // Weak, because the channel is a child of its media and may be deleted with them before the
    // end of this function.
    QPointer<MediaRcChannel> previous;
    // A change of participants or shared source alone keeps the channel; only other media, or
    // none, replace it.
    if (media != _media) {
        previous = std::exchange(_channel, nullptr);
        _media = media;
        if (media) _channel = new MediaRcChannel(*media, media);
    }
    _control.onCall({.channel = _channel,
                     .room = state.roomId,
                     .shared = _calls.sharedSource(),
                     .participants = rcParticipantsOf(state.participants)});
    // Only now, since what the peer is told of the end goes out over the old channel.
    if (previous) previous->deleteLater();
}

void RcCallLink::followSession(const RcStatePtr& previous, const RcStatePtr& current) {
    // Acts on the edges only, so a state change within the controlled phase neither shows the
    // notice again nor withdraws it.
    const bool was = previous->phase == RcPhase::controlled;
    const bool is = current->phase == RcPhase::controlled;
    if (is && !was) _notice.showRemoteControl(rcPeerName(_calls.state(), current->peer));
    if (was && !is) _notice.cancelRemoteControl();
}

}  // namespace ostrel::call
