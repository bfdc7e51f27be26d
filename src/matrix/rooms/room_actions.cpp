/*
 * Turns operations on a room into requests to the homeserver, with paths built from the room's id.
 * Membership changes other than joining and leaving share one helper, and state events are written
 * through `setState`. Nearly all of them leave the `Room` object alone and let the sync bring the
 * result. `enableEncryption` also writes to the store and hands the updates to `Rooms`, while
 * `redact` first asks the outbox which id the event has on the server.
 */
#include "matrix/rooms/room_actions.h"

#include <algorithm>

#include "matrix/api/api.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/rooms.h"
#include "matrix/store/room_writer.h"
#include "matrix/store/store.h"
#include "matrix/timeline/outbox.h"

namespace ostrel::matrix {

namespace {

/// The score of a report: as offensive as can be.
constexpr int kReportScore = -100;

// Takes and returns the body by value, so that a caller can go on adding to it, as `report` does
// with the score.
Json withReason(Json body, const QString& reason) {
    if (!reason.isEmpty()) body.set("reason", reason);
    return body;
}

}  // namespace

// Sent to the server and also remembered in the store by `enableEncryption`, so both get the same
// content.
Json defaultEncryptionContent() {
    return Json::object({{"algorithm", "m.megolm.v1.aes-sha2"}});
}

Task<> RoomActions::join() {
    co_await _room.client().rooms().join(_room.id().toString());
}

Task<> RoomActions::leave() {
    co_await api().post(Path("v3/rooms/{}/leave", _room.id()));
}

Task<> RoomActions::invite(UserId user) {
    return changeMembership("invite", std::move(user), {});
}

Task<> RoomActions::kick(UserId user, QString reason) {
    return changeMembership("kick", std::move(user), std::move(reason));
}

Task<> RoomActions::ban(UserId user, QString reason) {
    return changeMembership("ban", std::move(user), std::move(reason));
}

Task<> RoomActions::unban(UserId user) {
    return changeMembership("unban", std::move(user), {});
}

// `action` becomes the last part of the path, so it must be the endpoint's own name: "kick" posts
// to "v3/rooms/<id>/kick". The arguments are taken by value because the coroutine still needs them
// after its callers have returned the task.
Task<> RoomActions::changeMembership(QString action, UserId user, QString reason) {
    co_await api().post(Path("v3/rooms/{}/{}", _room.id(), action),
                        withReason(Json::object({{"user_id", user}}), reason));
}

Task<> RoomActions::setPowerLevel(UserId user, qint64 level) {
    // The event is replaced as a whole, so it starts from the server's copy, which the sync may not have yet.
    Json levels = co_await api().get(Path("v3/rooms/{}/state/m.room.power_levels/", _room.id()));
    // Changes the entry of this one user; all other levels go back as the server gave them.
    levels.setAt({"users", user.toString()}, level);
    co_await setState(event_type::kPowerLevels, std::move(levels));
}

// With the default empty `stateKey` the path ends in a slash, which addresses the state event
// whose key is empty.
Task<EventId> RoomActions::setState(QString type, Json content, QString stateKey) {
    const Json answer =
        co_await api().put(Path("v3/rooms/{}/state/{}/{}", _room.id(), type, stateKey), content);
    co_return EventId(requiredText(answer, "event_id"));
}

// Replaces the whole list, so `events` must also hold the ids that are to stay pinned; an empty
// list unpins everything.
Task<> RoomActions::setPinnedEvents(QList<EventId> events) {
    co_await setState(event_type::kPinnedEvents, Json::object({{"pinned", Json::arrayOf(events)}}));
}

Task<> RoomActions::enableEncryption() {
    // Asks for an algorithm, whereas `Room::isEncrypted` is content with any object.
    if (_room.summary().encryption["algorithm"].isString())
        throw Error(QStringLiteral("Encryption is already enabled!"));
    co_await setState(event_type::kEncryption, defaultEncryptionContent());

    // The next message must be encrypted even if it is quicker than the sync.
    Client& client = _room.client();
    // Runs after the server has accepted the event, so a refused request leaves the store
    // untouched. The inner await stores the change, and the outer one brings the resulting updates
    // into the rooms in memory.
    co_await client.rooms().apply(co_await client.store().transact([id = _room.id()](StoreContext& context) {
        return changeRoom(context, id,
                          [](RoomWriter& room) { room.rememberEncryption(defaultEncryptionContent()); });
    }));
}

Task<QStringList> RoomActions::localAliases() {
    const Json answer = co_await api().get(Path("v3/rooms/{}/aliases", _room.id()));
    co_return answer["aliases"].toStringList();
}

Task<> RoomActions::redact(EventId event, QString reason) {
    event = _room.outbox().serverIdOf(event);
    if (!event.isValid()) co_return co_await _room.outbox().discard(event.toString());
    // The transaction id lets the server recognise a repeated request; each call makes a new one.
    co_await api().put(Path("v3/rooms/{}/redact/{}/{}", _room.id(), event, newTransactionId()),
                       withReason(Json::object(), reason));
}

// For the reason "spam" the body is {"reason": "spam", "score": -100}; without a reason the score
// stands alone.
Task<> RoomActions::report(EventId event, QString reason) {
    co_await api().post(Path("v3/rooms/{}/report/{}", _room.id(), event),
                        withReason(Json::object(), reason).set("score", kReportScore));
}

Task<> RoomActions::setAccountData(QString type, Json content) {
    co_await api().put(Path("v3/user/{}/rooms/{}/account_data/{}", _room.client().userId(), _room.id(), type),
                       content);
}

Task<> RoomActions::addTag(QString tag) {
    co_await api().put(Path("v3/user/{}/rooms/{}/tags/{}", _room.client().userId(), _room.id(), tag));
}

Task<> RoomActions::removeTag(QString tag) {
    co_await api().remove(Path("v3/user/{}/rooms/{}/tags/{}", _room.client().userId(), _room.id(), tag));
}

// Clearing the mark writes {"unread": false} instead of removing the entry.
Task<> RoomActions::setMarkedUnread(bool unread) {
    return setAccountData(event_type::kMarkedUnread, Json::object({{"unread", unread}}));
}

Task<> RoomActions::markRead(EventId event, ReceiptVisibility visibility) {
    Json markers = Json::object({{"m.fully_read", event}});
    // "m.read" is the receipt that other members see, so it is left out for `ownDevicesOnly`. The
    // other two markers are sent in either case, all in one request.
    if (visibility == ReceiptVisibility::everyone) markers.set("m.read", event);
    markers.set("m.read.private", event);
    co_await api().post(Path("v3/rooms/{}/read_markers", _room.id()), markers);
}

// The server drops the notice by itself after `timeout`, so longer typing needs repeated calls.
Task<> RoomActions::startTyping(std::chrono::milliseconds timeout) {
    co_await api().put(Path("v3/rooms/{}/typing/{}", _room.id(), _room.client().userId()),
                       Json::object({{"typing", true}, {"timeout", timeout.count()}}));
}

Task<> RoomActions::stopTyping() {
    co_await api().put(Path("v3/rooms/{}/typing/{}", _room.id(), _room.client().userId()),
                       Json::object({{"typing", false}}));
}

Api& RoomActions::api() const {
    return _room.client().api();
}

}  // namespace ostrel::matrix
