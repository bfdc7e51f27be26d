/*
 * Decides from the live call and control state whether a full-window view of one participant's
 * screen may stay, and supplies the row it shows. Changes of the call view and of the control
 * session both lead to check(), which closes the view at most once.
 */
#include "features/call/remote_control/remote_control_fullscreen.h"

#include <QTimer>

#include "features/call/controller/call_controller.h"

namespace ostrel::call {

RemoteControlFullscreenController::RemoteControlFullscreenController(RemoteControlViews& views,
                                                                     QString identity)
    : _views(views), _identity(std::move(identity)), _call(views.calls, views.clock) {
    _tile.setViews(&views);
    _tile.setIdentity(_identity);
    connect(&_call, &CallView::changed, this, &RemoteControlFullscreenController::changed);
    connect(&_call, &CallView::changed, this, &RemoteControlFullscreenController::check);
    connect(&views.control, &RemoteControlController::stateChanged, this,
            &RemoteControlFullscreenController::check);
}

CallTileRow RemoteControlFullscreenController::row() const {
    for (const CallParticipantView& participant : _call.state().participants) {
        if (participant.identity == _identity && participant.screen)
            return tileRowOf(participant, Strings::current());
    }
    // Without a shared screen the row carries just the identity, so the view still has a row to
    // read until the deferred close runs.
    return {.participant = {.identity = _identity}};
}

void RemoteControlFullscreenController::check() {
    const RcState& state = *_views.control.state();
    const bool sharing = std::ranges::any_of(_call.state().participants, [this](const auto& participant) {
        return participant.identity == _identity && participant.screen;
    });
    // _closing keeps further state changes, arriving before the timer fires, from queueing a
    // second close.
    if (_closing || (sharing && state.phase == RcPhase::controlling && state.peer == _identity)) return;
    _closing = true;
    // After the current frame, so that the view that caused it is not taken away under its feet.
    QTimer::singleShot(0, this, &OverlayController::close);
}

}  // namespace ostrel::call
