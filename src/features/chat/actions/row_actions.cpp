/*
 * Handles the controls inside message bubbles, by scrolling the chat, pushing a route or starting
 * work on the room. Navigation goes to the chat controller when the target lies in the open chat
 * and to the router otherwise. The coroutines take the view by value, because they go on after the
 * call from QML has returned.
 */
#include "features/chat/actions/row_actions.h"

#include "core/analyse/nutzer_analyse.h"
#include "core/overlays/overlays.h"
#include "core/router/locations.h"
#include "core/router/router.h"
#include "features/chat/base/chat_controller.h"
#include "features/chat/base/chat_strings.h"
#include "features/chat/base/send_failure.h"
#include "features/chat/keys/key_request_sheet.h"
#include "features/chat/keys/key_strings.h"
#include "features/chat/polls/poll_events.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/rooms.h"
#include "matrix/timeline/timeline.h"

namespace ostrel {

using namespace matrix;

namespace {

// A name with a leading # is compared with the canonical alias of each known room, so other
// aliases do not match. Anything else is taken as a room id. Null when no room is found.
const Room* roomByAliasOrId(const Client& client, const QString& name) {
    if (!name.startsWith(u'#')) return client.room(RoomId(name));
    const QList<Room*>& rooms = client.rooms().all();
    const auto room = std::ranges::find(rooms, name, &Room::canonicalAlias);
    return room == rooms.end() ? nullptr : *room;
}

/// An edit has no bubble of its own, so its failure shows on the message that it was to change.
QString unsentTransactionOf(const MessageView& view, const ChatController& chat) {
    // If the message itself failed, its own transaction is the one to act on, and no edit is
    // looked up. The timeline must exist, which `retry` and `discard` check first.
    const bool isUnsent = view.event->status == SendStatus::failed;
    const EventPtr edit = isUnsent ? nullptr : chat.timeline()->failedEdit(*view.event);
    return (edit ? edit : view.event)->transactionId();
}

}  // namespace

RowActions::RowActions(std::shared_ptr<ChatController> chat, Services services)
    : _chat(std::move(chat)), _services(services) {}

void RowActions::showInChat(const MessageView& view) {
    _chat->showEvent(view.eventId);
}

void RowActions::showReply(const MessageView& view) {
    if (view.replyPreview) _chat->showEvent(view.replyPreview->eventId);
}

void RowActions::openMention(const QString& target) {
    // A user mention leads to the details of the current room, whoever is meant.
    if (target.startsWith(u'@')) return openDetails();
    const Room* room =
        _chat->room() ? roomByAliasOrId(_chat->room()->client(), target.section(u'/', 0, 0)) : nullptr;
    if (!room) return;
    // Takes all after the first slash, further slashes included: `#a:b/$x/y` gives the alias
    // `#a:b` and the event `$x/y`. Without a slash the id is empty and just the room is opened.
    const EventId event(target.section(u'/', 1));
    if (event.isEmpty()) return _services.router.openRoom(room->id());
    // The open chat scrolls in place instead of being opened again.
    if (room->id() == _chat->roomId()) return _chat->showEvent(event);
    _services.router.openRoomAtEvent(room->id(), event);
}

void RowActions::openThread(const MessageView& view) {
    if (view.thread) _services.router.push(threadLocation(_chat->roomId(), view.thread->rootEventId));
}

bool RowActions::hasDetails() const {
    return _services.router.knows(roomDetailsLocation(_chat->roomId()));
}

void RowActions::openDetails() {
    // Checked again here, since `openMention` calls this without asking.
    if (hasDetails()) _services.router.push(roomDetailsLocation(_chat->roomId()));
}

Detached RowActions::retry(MessageView view) {
    // The bubble shows how it went.
    if (_chat->timeline())
        co_await failureOf(_chat->room()->outbox().retry(unsentTransactionOf(view, *_chat)));
}

Detached RowActions::discard(MessageView view) {
    try {
        if (_chat->timeline()) co_await _chat->room()->outbox().discard(unsentTransactionOf(view, *_chat));
    } catch (const std::exception&) {
        // The bubble stays, and offers it again.
    }
}

Detached RowActions::requestKey(MessageView view) {
    Overlays& overlays = _services.overlays;
    // Each pass is one request, and only `askAgain` leads to another. The room is looked up anew
    // each time, as it may have gone during the waits.
    while (_chat->room()) {
        overlays.showInfoSnack(KeyStrings().requestingKey());
        const KeyRequestResult result = co_await requestRoomKey(_chat->room()->client(), view.event);
        // Takes down the progress snack before the outcome is shown.
        overlays.hideSnack();
        // An error is passed on even if the key arrived, and does not end the request by itself.
        if (result.error)
            _services.analyse.meldeBehandelt("schluessel", result.error,
                                             Json::object({{"art", "anfordern"}}));
        if (result.arrived) {
            overlays.showInfoSnack(KeyStrings().keyReceived());
            co_return;
        }

        const auto action = co_await showKeyRequestSheet(overlays, result);
        if (action == KeyRequestAction::openSecurity) _services.router.push(settingsLocation("security"));
        // Any answer but `askAgain` ends the loop, also after the settings have been opened.
        if (action != KeyRequestAction::askAgain) break;
    }
}

Detached RowActions::vote(MessageView view, QStringList answerIds) {
    Room* room = _chat->room();
    if (!room) co_return;
    // `failureOf` yields a value only on failure, so a vote that went through shows no snack.
    if (const auto failure = co_await failureOf(voteInPoll(*room, *view.event, answerIds)))
        _services.overlays.showInfoSnack(ChatStrings().couldNotVote(*failure));
}

Detached RowActions::endPoll(MessageView view) {
    Room* room = _chat->room();
    if (!room) co_return;
    // The namespace is needed: a plain `endPoll` would find this method instead of the function.
    if (const auto failure = co_await failureOf(ostrel::endPoll(*room, *view.event)))
        _services.overlays.showInfoSnack(ChatStrings().couldNotEndPoll(*failure));
}

}  // namespace ostrel
