/*
 * Works out what the call buttons of one room show from the call state, the call focus and the
 * room's membership. Nothing is cached: each getter reads its sources again, and the one signal
 * changed tells the view to reread them all. A press goes through start, which checks once more
 * and hands over to the CallStartFlow.
 */
#include "features/call/ui/header/call_header_controller.h"

#include "features/call/controller/call_controller.h"
#include "features/call/controller/call_focus.h"
#include "features/call/ui/call_strings.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"

namespace ostrel::call {

CallHeaderController::CallHeaderController(CallFlowServices services, CallFocusWatch& focus,
                                           matrix::Client& client, matrix::RoomId room)
    : _services(services), _focus(focus), _client(client), _room(std::move(room)), _flow(services, this) {
    connect(&_services.calls, &CallController::stateChanged, this, &CallHeaderController::changed);
    connect(&_focus, &ObservableBase::changed, this, &CallHeaderController::changed);
    // The tips are texts of the installed strings, so they have to be read again when those
    // change.
    connect(&Strings::installed(), &ObservableBase::changed, this, &CallHeaderController::changed);
    if (const matrix::Room* found = _client.room(_room))
        connect(found, &matrix::Room::changed, this, &CallHeaderController::changed);
}

bool CallHeaderController::showsReturn() const {
    const CallState& state = _services.calls.state();
    return isActive(state.phase) && state.roomId == _room;
}

// Excludes showsReturn, so the two are never true together. With a call active in room B, a joined
// room A still shows its buttons, but canStart is false there.
bool CallHeaderController::showsButtons() const {
    const matrix::Room* room = _client.room(_room);
    return !showsReturn() && room && room->membership() == matrix::Membership::join;
}

bool CallHeaderController::canStart() const {
    return _focus.get().focus && !isActive(_services.calls.state().phase);
}

bool CallHeaderController::canPress() const {
    return canStart() || noServer();
}

// While the focus is still loading this is false, and so is canStart, so a press does nothing
// until the answer is known. Once loading ends without a focus, the press is let through and the
// tips change to the reason.
bool CallHeaderController::noServer() const {
    return !_focus.get().loading && !_focus.get().focus;
}

QString CallHeaderController::voiceTip() const {
    return noServer() ? CallStrings().noCallServer() : CallStrings().voiceCall();
}

QString CallHeaderController::videoTip() const {
    return noServer() ? CallStrings().noCallServer() : CallStrings().videoCall();
}

void CallHeaderController::returnToCall() {
    openCallScreen(_services.router, _room);
}

Detached CallHeaderController::start(bool video) {
    // Without a call server, the flow says so.
    if (!canPress()) co_return;
    co_await _flow.start(_client.name(), _room, {.video = video});
}

}  // namespace ostrel::call
