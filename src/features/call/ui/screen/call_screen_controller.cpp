/*
 * Drives the call screen of one room: its getters describe the call and the room, and its actions
 * go to the CallController. The screen watches the call's phase and leaves by itself once the call
 * is no longer shown here, through a queued check that ends in leave. Failures of actions appear
 * as error snacks. Choosing an audio output or a screen to share first waits for a sheet or a
 * dialog and then applies the result.
 */
#include "features/call/ui/screen/call_screen_controller.h"

#include "core/overlays/overlays.h"
#include "core/overlays/standard_overlays.h"
#include "core/router/locations.h"
#include "core/router/router.h"
#include "features/call/controller/call_controller.h"
#include "features/call/prefs/call_prefs.h"
#include "features/call/ui/call_remote_control.h"
#include "features/call/ui/call_rules.h"
#include "features/call/ui/call_strings.h"
#include "features/call/ui/share/source_picker_controller.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "views/call/ui.h"

namespace ostrel::call {

CallScreenController::CallScreenController(CallFlowServices services, Clock& clock, matrix::Client& client,
                                           matrix::RoomId room, CallRemoteControl& remoteControl)
    : _services(services),
      _clock(clock),
      _client(client),
      _room(std::move(room)),
      _call(services.calls, clock),
      _phase(services.calls.state().phase),
      _remoteControl(remoteControl) {
    connect(&_call, &CallView::changed, this, &CallScreenController::changed);
    connect(&_services.calls, &CallController::stateChanged, this, &CallScreenController::follow);
    connect(&_services.prefs, &CallPrefsController::changed, this, &CallScreenController::changed);
    if (const matrix::Room* found = _client.room(_room))
        connect(found, &matrix::Room::changed, this, &CallScreenController::changed);
    // A screen of a call that does not run here leaves after its first frame.
    if (!showsCall()) leaveUnlessShowing();
}

void CallScreenController::leaveUnlessShowing() {
    // Queued, so that a call from the constructor navigates only after construction has finished.
    // With this as the context object, Qt drops the pending check if the controller is destroyed
    // first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!showsCall()) leave();
        },
        Qt::QueuedConnection);
}

// A call that ends keeps its screen, since ended still counts as shown; the step from ended to
// idle closes it. The screen of room A also leaves when the state moves on to room B.
void CallScreenController::follow(const CallState& state) {
    const CallPhase previous = std::exchange(_phase, state.phase);
    if ((previous == CallPhase::ended && state.phase == CallPhase::idle) || !showsCall())
        leaveUnlessShowing();
}

// Any phase but idle counts, including ringing and ended, as long as the call is in this room.
bool CallScreenController::showsCall() const {
    const CallState& state = _services.calls.state();
    return state.phase != CallPhase::idle && state.roomId == _room;
}

bool CallScreenController::hasRoom() const {
    return _client.room(_room) != nullptr;
}

QString CallScreenController::title() const {
    const matrix::Room* room = _client.room(_room);
    return room ? room->displayName() : CallStrings().chat();
}

QUrl CallScreenController::avatarUrl() const {
    const matrix::Room* room = _client.room(_room);
    return room ? room->avatarUrl() : QUrl();
}

bool CallScreenController::isVoiceChannel() const {
    const matrix::Room* room = _client.room(_room);
    // The namespace is needed: inside the class the plain name finds this method, which hides the
    // free function.
    return room && call::isVoiceChannel(*room);
}

// Ended wins over the rest. Waiting covers an outgoing ring, and connecting until a remote
// participant is there: connecting with none gives "waiting", with one "grid". If the room is
// unknown, the grid is shown in place of waiting.
QString CallScreenController::body() const {
    const CallState& state = _services.calls.state();
    if (state.phase == CallPhase::ended) return QStringLiteral("ended");
    const bool waiting = state.phase == CallPhase::ringingOutgoing ||
                         (state.phase == CallPhase::connecting && !_call.hasRemote());
    return waiting && hasRoom() ? QStringLiteral("waiting") : QStringLiteral("grid");
}

bool CallScreenController::autoMuted() const {
    return _services.prefs.prefs().autoMuteRooms.contains(_room);
}

// Owns the task while it runs and turns an exception into a snack, as the invokable methods return
// without waiting for the outcome.
Detached CallScreenController::guarded(Task<> action) {
    try {
        co_await std::move(action);
    } catch (const std::exception&) {
        _services.overlays.showErrorSnack(std::current_exception());
    }
}

int CallScreenController::columnsFor(int count, double width, double height) const {
    // The layout depends on the shape of the box, not its size: 1600 by 800 and 800 by 400 both
    // pass a ratio of 2.
    return callGridColumns(count, width / height);
}

View CallScreenController::sharedScreenControls(const QString& identity, bool local) {
    // Returns before the map is touched, so the own screen gets no entry that a later request for
    // the same identity could find.
    if (local) return {};
    // A tile asks again whenever its row changes; the same view keeps its item.
    auto found = _sharedScreenControls.find(identity);
    if (found == _sharedScreenControls.end())
        found = _sharedScreenControls.emplace(identity, _remoteControl.sharedScreen(identity)).first;
    return found->second;
}

void CallScreenController::toggleMic() {
    guarded(_services.calls.toggleMic());
}

void CallScreenController::toggleCamera() {
    guarded(_services.calls.toggleCamera());
}

void CallScreenController::toggleDeafen() {
    guarded(_services.calls.toggleDeafen());
}

// Three steps, each of which can end the method: reading the outputs may fail and shows a snack,
// an empty list shows a notice, and a sheet closed without a choice leaves the output as it is.
Detached CallScreenController::chooseAudioOutput() {
    const CallStrings texts;
    QList<AudioOutput> outputs;
    try {
        outputs = co_await _services.calls.audioOutputs();
    } catch (const std::exception&) {
        co_return _services.overlays.showErrorSnack(std::current_exception());
    }
    if (outputs.isEmpty()) {
        co_await _services.overlays.showOstrelSheet(View(views::call::ui::NoAudioOutputs),
                                                    texts.audioOutput());
        co_return;
    }
    QList<std::pair<QString, SheetAction>> choices;
    // The id is what the sheet hands back and what selectAudioOutput gets; the label is for
    // display, and an output without one shows its id.
    for (const AudioOutput& output : outputs)
        choices.append(
            {output.id, {.icon = "volume_up", .label = output.label.isEmpty() ? output.id : output.label}});
    const std::optional<QString> chosen =
        co_await _services.overlays.showOstrelSheet(choices, texts.audioOutput());
    if (chosen) _services.calls.selectAudioOutput(*chosen);
}

Detached CallScreenController::toggleScreenShare() {
    if (_services.calls.state().screenSharing) {
        guarded(_services.calls.setScreenShare(false, std::nullopt));
        co_return;
    }
    // The coroutine shares ownership of the picker, so its result can still be read after the
    // dialog has closed.
    const auto picker = std::make_shared<SourcePickerController>(_services.calls, _clock);
    co_await _services.overlays.showDialog(View(views::call::ui::SourcePickerDialog, picker));
    // Without a chosen source nothing is shared. The share runs through guarded, so a failure to
    // start it is reported as a snack.
    if (const std::optional<ScreenSource>& source = picker->result())
        guarded(_services.calls.setScreenShare(true, source));
}

void CallScreenController::hangUp() {
    if (_services.calls.state().phase == CallPhase::ended) return _services.calls.dismiss();
    _services.calls.hangUp();
}

// Can be called repeatedly, by the queued check and by the view. An attempt stopped by another
// page or an open overlay leaves _left false, so the next one may still succeed.
void CallScreenController::leave() {
    if (_left) return;
    // Beneath a dialog or another page the screen stays, so that a later attempt can leave.
    if (!_services.router.location().startsWith(callLocation(_room))) return;
    if (_services.overlays.hasOpen()) return;
    // Set after the checks but before navigating, so that a call arriving during the navigation
    // cannot pop a second page.
    _left = true;
    // With nothing to go back to, for example when the screen is the first page, the room takes
    // its place.
    if (_services.router.canPop()) return _services.router.pop();
    _services.router.go(roomLocation(_room));
}

void CallScreenController::openChat() {
    _services.router.openRoom(_room);
}

void CallScreenController::toggleAutoMute() {
    _services.prefs.setAutoMute(_room, !autoMuted());
}

}  // namespace ostrel::call
