/*
 * Composes Matrix events in memory and feeds them to a client as if a sync had brought them. The
 * helpers for messages, relations, polls and state all end in `stage`, which gives an event its id
 * and time and queues it; receipts, typing and the read marker go to queues of their own. `store`
 * empties the queues into one sync response and writes it in a transaction, and `deliver` then
 * applies the resulting updates to the client's rooms.
 */
#include "window/staged_room.h"

#include "matrix/client.h"
#include "matrix/rooms/rooms.h"
#include "matrix/store/store.h"
#include "matrix/store/stored_room.h"
#include "matrix/sync/sync_loop.h"
#include "matrix/sync/sync_writer.h"
#include "matrix/timeline/history.h"
#include "support/await.h"
#include "support/matrix_user.h"

namespace ostrel::test {

using matrix::EventId;

namespace {

// One count serves room ids, event ids and batch tokens, so several staged rooms in one process
// never share an id.
QString nextSerial() {
    static int serial = 0;
    return QString::number(++serial);
}

Json relation(const QString& type, const EventId& target) {
    return Json::object({{"rel_type", type}, {"event_id", target}});
}

// Leaves an empty array behind in `events`, so the next `store` does not deliver the same events
// twice.
Json eventList(Json& events) {
    return Json::object({{"events", std::exchange(events, Json::array())}});
}

}  // namespace

// The setup events take seconds of `time` too: creation at 08:00:00, three joins and then the name
// at 08:00:04, so a test's first event falls at 08:00:05. With an empty name there is no name
// event, and it falls at 08:00:04.
StagedRoom::StagedRoom(matrix::Client& client, const QString& name)
    : id("!staged" + nextSerial() + ":example.org"), me(client.userId().toString()), _client(client) {
    await(client.sync().abort());
    setState(kAnn, "m.room.create", Json::object({{"room_version", "10"}}));
    for (const auto& [user, displayName] : {std::pair(kAnn, "Ann Meyer"), {kBo, "Bo"}, {me, "Kim"}})
        setState(user, "m.room.member", Json::object({{"membership", "join"}, {"displayname", displayName}}),
                 user);
    if (!name.isEmpty()) setState(kAnn, "m.room.name", Json::object({{"name", name}}));
}

EventId StagedRoom::send(const QString& sender, const QString& type, Json content) {
    return stage(sender, type, std::move(content), Json::object());
}

// The state key goes in even when it is empty, because its presence is what makes an event a state
// event.
EventId StagedRoom::setState(const QString& sender, const QString& type, Json content, const QString& key) {
    return stage(sender, type, std::move(content), Json::object({{"state_key", key}}));
}

EventId StagedRoom::say(const QString& sender, const QString& text) {
    return send(sender, "m.room.message", textContent(text));
}

EventId StagedRoom::reply(const QString& sender, const EventId& to, const QString& text) {
    return send(sender, "m.room.message",
                textContent(text).setAt({"m.relates_to", "m.in_reply_to", "event_id"}, to));
}

EventId StagedRoom::replyInThread(const QString& sender, const EventId& root, const QString& text) {
    return send(sender, "m.room.message", textContent(text).set("m.relates_to", relation("m.thread", root)));
}

// The outer body is the fallback for clients that don't know edits, while the replacement stands
// in `m.new_content`. Editing to "Hi" sends "* Hi" outside and "Hi" inside.
EventId StagedRoom::edit(const QString& sender, const EventId& target, const QString& text) {
    Json content = textContent("* " + text);
    content.set("m.new_content", textContent(text)).set("m.relates_to", relation("m.replace", target));
    return send(sender, "m.room.message", content);
}

EventId StagedRoom::react(const QString& sender, const EventId& target, const QString& key) {
    return send(sender, "m.reaction",
                Json::object({{"m.relates_to", relation("m.annotation", target).set("key", key)}}));
}

EventId StagedRoom::startPoll(const QString& sender, const QString& question, const QStringList& answers,
                              int maxSelections) {
    Json options = Json::array();
    // As the text doubles as the id, two equal answers could not be told apart in a vote.
    for (const QString& answer : answers) options.append(Json::object({{"id", answer}, {"m.text", answer}}));
    const Json start = Json::object({{"question", Json::object({{"m.text", question}})},
                                     {"max_selections", maxSelections},
                                     {"answers", options}});
    return send(sender, "m.poll.start", Json::object({{"m.poll.start", start}}));
}

// The answers are sent as given, without a check against the poll's own answers or its
// `max_selections`.
EventId StagedRoom::vote(const QString& sender, const EventId& poll, const QStringList& answers) {
    Json content = Json::object({{"m.relates_to", relation("m.reference", poll)}});
    return send(sender, "m.poll.response", content.setAt({"m.poll.response", "answers"}, answers));
}

QList<EventId> StagedRoom::sayMany(int count) {
    QList<EventId> ids;
    // The count runs on between calls, and the sender changes after three messages: 0 to 2 are
    // Ann's, 3 to 5 Bo's, 6 Ann's again. So `sayMany(4)` followed by `sayMany(2)` ends with
    // "Message 4" and "Message 5", both from Bo.
    for (int i = 0; i < count; ++i, ++_messageCount)
        ids.append(say(_messageCount % 6 < 3 ? kAnn : kBo, QString("Message %1").arg(_messageCount)));
    return ids;
}

void StagedRoom::markFullyRead(const EventId& event) {
    _accountData.append(
        Json::object({{"type", "m.fully_read"}, {"content", Json::object({{"event_id", event}})}}));
}

void StagedRoom::addReceipt(const QString& user, const EventId& event) {
    Json receipt = Json::object({{"type", "m.receipt"}});
    // The receipt carries the time that the next event would get, and does not move it on.
    _ephemeral.append(
        receipt.setAt({"content", event.toString(), "m.read", user, "ts"}, time.toMSecsSinceEpoch()));
}

void StagedRoom::setTyping(const QStringList& users) {
    _ephemeral.append(Json::object({{"type", "m.typing"}, {"content", Json::object({{"user_ids", users}})}}));
}

matrix::Room& StagedRoom::deliver() {
    // `store` has finished its transaction before `apply` starts, so the updates describe what the
    // store already holds.
    await(_client.rooms().apply(store()));
    return *_client.room(id);
}

QList<matrix::RoomUpdate> StagedRoom::store() {
    Json response = Json::object({{"next_batch", "staged" + nextSerial()}});
    response.setAt({"rooms", "join", id.toString()},
                   Json::object({{"timeline", eventList(_events)},
                                 {"ephemeral", eventList(_ephemeral)},
                                 {"account_data", eventList(_accountData)}}));
    // The id and the bytes are captured by value, so the transaction does not reach back into this
    // object.
    return await(
        _client.store().transact([room = id, bytes = response.serialize()](matrix::StoreContext& context) {
            const auto update = matrix::storeSync(context, bytes, "staged", QDateTime::currentDateTime());
            // There is no server to ask for anything older.
            matrix::StoredTimeline timeline = matrix::StoredRoom::find(context, room)->timeline();
            if (const auto gap = timeline.gapBefore(matrix::HistoryPage::kNewest)) timeline.removeGap(*gap);
            return update.rooms;
        }));
}

// `event` arrives empty or with a state key, and the common fields are added to it. The id is
// returned at once, so replies, edits and votes can refer to an event that has not been delivered
// yet.
EventId StagedRoom::stage(const QString& sender, const QString& type, Json content, Json event) {
    const EventId eventId("$staged" + nextSerial());
    event.set("event_id", eventId).set("sender", sender).set("type", type).set("content", std::move(content));
    event.set("origin_server_ts", time.toMSecsSinceEpoch());
    _events.append(std::move(event));
    // Moved on after the stamp, so events staged in turn are a second apart. From 08:00 that
    // leaves room for 57,600 events before midnight.
    time = time.addSecs(1);
    return eventId;
}

}  // namespace ostrel::test
