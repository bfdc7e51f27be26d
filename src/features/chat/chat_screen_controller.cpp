/*
 * Keeps the chat screen in step with one room of the client. Room signals lead to showRoom(),
 * which updates the header and makes the parts once, or to dropParts(), which lets them go. What a
 * location asks for is stored first and handed to the timeline by passOnRequests() as soon as
 * there is one. Calls to the parts are guarded by hasRoom(), so they do nothing while the room is
 * unknown.
 */
#include "features/chat/chat_screen_controller.h"

#include "core/matrix/mxc_image.h"
#include "core/ports/call_port.h"
#include "core/ports/report_port.h"
#include "core/router/locations.h"
#include "core/router/router.h"
#include "features/chat/composer/chat_composer_state.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/rooms.h"
#include "views/chat/composer.h"
#include "views/chat/timeline.h"

namespace ostrel {

using namespace matrix;

namespace {

constexpr auto kMenuClosingTime = 320ms;

}  // namespace

// The timer takes its clock from the member, since the parameter has already been moved from;
// _services must therefore stay declared before _reportDelay. The signals are connected before the
// room is looked up, and a room that is already known is shown at once.
ChatScreenController::ChatScreenController(RoomId roomId, Services services)
    : _roomId(std::move(roomId)), _services(std::move(services)), _reportDelay(_services.client.clock()) {
    const Rooms& rooms = _services.client.rooms();
    connect(&rooms, &Rooms::roomChanged, this, [this](const Room* room) {
        if (room->id() == _roomId) showRoom(*room);
    });
    connect(&rooms, &Rooms::roomRemoved, this, [this](const RoomId& id) {
        if (id == _roomId) dropParts();
    });
    connect(&Strings::installed(), &ObservableBase::changed, this, &ChatScreenController::headerChanged);
    connect(&_services.calls, &Port::changed, this, &ChatScreenController::refreshCalls);
    connect(&_services.reports, &Port::changed, this, &ChatScreenController::canReportChanged);
    if (const Room* room = rooms.find(_roomId)) showRoom(*room);
}

// Overwrites requests that are still waiting, so the latest location wins. With parts in place
// they are passed on at once, otherwise showRoom() does it later.
void ChatScreenController::follow(const RouteMatch& match) {
    if (match.flag("search")) setSearchOpen(true);
    _jumpToNewest = match.flag("neueste");
    _initialEventId = EventId(match["event"]);
    if (hasRoom()) passOnRequests();
}

View ChatScreenController::timeline() const {
    return hasRoom() ? View(views::chat::timeline::TimelineView, _parts.timeline) : View();
}

View ChatScreenController::composer() const {
    return hasRoom() ? View(views::chat::composer::ChatComposer, _parts.composer) : View();
}

void ChatScreenController::sendDroppedFiles(const QList<QUrl>& items) {
    if (hasRoom()) _parts.composer->attachments()->sendDroppedFiles(items);
}

void ChatScreenController::search(const QString& text) {
    if (hasRoom()) _parts.timeline->chat().setSearchQuery(text);
}

bool ChatScreenController::hasDetails() const {
    return _services.router.knows(roomDetailsLocation(_roomId));
}

bool ChatScreenController::hasMedia() const {
    return _services.router.knows(roomMediaLocation(_roomId));
}

void ChatScreenController::openDetails() {
    _services.router.push(roomDetailsLocation(_roomId));
}

void ChatScreenController::openMedia() {
    _services.router.push(roomMediaLocation(_roomId));
}

bool ChatScreenController::canReport() const {
    return _services.reports.isInstalled();
}

// An empty Detached stands for having nothing to do when no reporter is installed.
Detached ChatScreenController::reportProblem() {
    return canReport() ? _services.reports.reportProblem() : Detached();
}

void ChatScreenController::reportProblemAfterMenu() {
    _reportDelay.start(kMenuClosingTime, [this] { reportProblem(); });
}

// Runs on every change of the room, but makes the parts only if there are none: at first, and
// again if the room returns after dropParts().
void ChatScreenController::showRoom(const Room& room) {
    if (assign(_header, ChatHeader::of(room))) {
        // The avatar source is derived from the header, so it is renewed before the signal that
        // makes readers fetch both.
        _avatar = avatarSource(room.client(), _header.avatar);
        emit headerChanged();
    }
    if (hasRoom()) return;

    _parts = _services.makeParts();
    // Connected before passOnRequests(), so that a request to show an event is heard from the
    // start. Showing an event closes the search.
    connect(&_parts.timeline->chat(), &ChatController::showEventRequested, this,
            [this] { setSearchOpen(false); });
    passOnRequests();
    emit partsChanged();
    refreshCalls();
}

// The search must close while the timeline still exists, because search() ignores the call once
// the parts are gone and the query would not be cleared.
void ChatScreenController::dropParts() {
    setSearchOpen(false);
    _parts = {};
    emit partsChanged();
    refreshCalls();
}

void ChatScreenController::refreshCalls() {
    _callActions = hasRoom() ? _services.calls.headerActions(_roomId) : View();
    _callBanner = hasRoom() ? _services.calls.ongoingCallBanner(_roomId) : View();
    emit callsChanged();
}

// Needs the parts. Each request is cleared as it is handed over, so a later call does not repeat
// the jump.
void ChatScreenController::passOnRequests() {
    if (std::exchange(_jumpToNewest, false)) _parts.timeline->ignoreUnreadMarker();
    if (!_initialEventId.isEmpty()) _parts.timeline->chat().showEvent(std::exchange(_initialEventId, {}));
}

// Returns early when nothing changes, so closing twice neither clears the query again nor signals.
void ChatScreenController::setSearchOpen(bool open) {
    if (!assign(_searchOpen, open)) return;
    if (!open) search({});
    emit searchOpenChanged();
}

}  // namespace ostrel
