/*
 * Mirrors the call controller's state for QML. Each change passes through `take`, which replaces
 * the copy, rebuilds the tiles and runs or stops the one-second tick; the tick itself renews only
 * the status line. The other way, `showVideo` counts what the views show and tells the controller,
 * so that the destructor can take back what is left.
 */
#include "features/call/ui/call_view.h"

#include "features/call/controller/call_controller.h"
#include "features/call/ui/call_rules.h"
#include "features/call/ui/call_strings.h"

namespace ostrel::call {

CallTileRow tileRowOf(const CallParticipantView& participant, Strings strings) {
    return {.participant = participant,
            .name = tileName(participant, false, strings),
            .screenName = tileName(participant, true, strings)};
}

CallView::CallView(CallController& controller, Clock& clock, QObject* parent)
    : QObject(parent), _controller(controller), _clock(clock), _controllerAlive(&controller), _tick(clock) {
    connect(&controller, &CallController::stateChanged, this, &CallView::take);
    connect(&controller, &CallController::videoFrameChanged, this, &CallView::videoFrameChanged);
    // Tile names are stored as finished texts, so a change of the strings has to rebuild them.
    // `take` gets a copy because it assigns to `_state`.
    connect(&Strings::installed(), &ObservableBase::changed, this, [this] { take(CallState(_state)); });
    take(controller.state());
}

void CallView::take(const CallState& next) {
    _state = next;
    std::vector<CallTileRow> rows;
    rows.reserve(next.participants.size());
    const Strings strings = Strings::current();
    for (const CallParticipantView& participant : next.participants)
        rows.push_back(tileRowOf(participant, strings));
    _participants.setRows(std::move(rows));
    if (next.phase == CallPhase::connected) {
        // A running tick is left alone: restarting it at each state change could keep putting off
        // the next second.
        if (!_tick.isActive()) _tick.startRepeating(1s, [this] { refreshStatus(); });
    } else {
        _tick.stop();
    }
    refreshStatus();
    emit changed();
}

void CallView::refreshStatus() {
    if (assign(_status, callStatusText(_state, _clock.now(), Strings::current()))) emit statusChanged();
}

QString CallView::endReason() const {
    return callEndReasonText(_state.endReason, Strings::current());
}

bool CallView::hasRemote() const {
    return std::ranges::any_of(_state.participants, [](const auto& view) { return !view.isLocal; });
}

QImage CallView::videoFrame(const QString& identity, VideoKind kind) const {
    return _controller.videoFrame(identity, kind);
}

CallView::~CallView() {
    // Once the controller is destroyed, `_controller` dangles, and only the `QPointer` can tell.
    if (!_controllerAlive) return;
    for (const auto& [video, views] : _shown) {
        // The controller was told of each showing singly, so each is taken back singly.
        for (int view = 0; view < views; ++view) _controller.showVideo(video, false);
    }
}

void CallView::showVideo(const VideoId& video, bool shown) {
    int& views = _shown[video];
    // A surplus "no longer shown" stops here and does not reach the controller. The lookup may
    // leave an entry of 0, for which the destructor does nothing.
    if (!shown && views == 0) return;
    views += shown ? 1 : -1;
    // `views` refers into the map and must not be used after this.
    if (views == 0) _shown.erase(video);
    _controller.showVideo(video, shown);
}

int CallView::sharer() const {
    for (int i = 0; i < _state.participants.size(); ++i) {
        if (_state.participants[i].screen) return i;
    }
    return -1;
}

}  // namespace ostrel::call
