/*
 * Builds sync responses as JSON from room numbers and a few settings, so equal arguments give
 * equal content. `firstSync` has `joinedRoom` make each room, which seeds one generator with the
 * room number and passes it to `stateOf` and `timelineOf` in turn. `nextMessage` is the one method
 * that changes the account: its counter makes every token, event id and time a new one.
 */
#include "support/generated_account.h"

#include <array>

#include <QCryptographicHash>
#include <QRandomGenerator>

#include "base/json.h"
#include "support/scripted_homeserver.h"

namespace ostrel::bench {

namespace {

// In milliseconds. State events carry this very time, timelines start within the year after it,
// and `nextMessage` counts on from two years after it, which keeps its messages the newest.
constexpr qint64 kEpoch = 1'750'000'000'000;
// Needs 64 bits: 365 days are 31,536,000,000 ms, too many for an `int`.
constexpr qint64 kYearMs = qint64{365} * 24 * 60 * 60 * 1000;
constexpr int kOtherMembers = 5;
constexpr int kDirectChatInterval = 5;

constexpr std::array kWords = {"project",  "garden", "meeting", "München", "release", "coffee",
                               "tomorrow", "budget", "holiday", "review",  "the",     "and",
                               "please",   "thanks", "photos",  "train"};

// Draws from `random` once for each word, so a changed count alters whatever is drawn after it.
QString words(QRandomGenerator& random, int count) {
    QStringList chosen;
    while (chosen.size() < count)
        chosen.append(QString::fromUtf8(kWords[random.bounded(int(kWords.size()))]));
    return chosen.join(u' ');
}

QString ownUser() {
    return test::ScriptedHomeserver::kUserId;
}

// Neighbouring rooms share people: member 2 of room 3 and member 0 of room 5 are both `@person5`.
// Direct chats use member 0 of rooms five apart, so each has a person of its own.
QString otherUser(int room, int member = 0) {
    return QStringLiteral("@person%1:example.org").arg(room + member);
}

bool isDirect(int room) {
    return room % kDirectChatInterval == 0;
}

/// `seed` makes the id, which looks as random as a real one: the cost of indexing depends on that.
Json event(const QString& seed, const QString& type, const QString& sender, qint64 time,
           const Json& content) {
    // Equal seeds give equal ids, so a caller must pass a seed that no other event has. The 32
    // bytes of the hash become 43 characters without padding, 44 with the `$`.
    const QByteArray hash = QCryptographicHash::hash(seed.toUtf8(), QCryptographicHash::Sha256);
    const QString id = u'$' + QString::fromLatin1(hash.toBase64(QByteArray::Base64UrlEncoding |
                                                                QByteArray::OmitTrailingEquals));
    return Json::object({{"type", type},
                         {"event_id", id},
                         {"sender", sender},
                         {"origin_server_ts", time},
                         {"content", content},
                         {"unsigned", Json::object({{"age", 1234}})}});
}

Json message(const QString& seed, const QString& sender, qint64 time, const QString& body) {
    return event(seed, "m.room.message", sender, time, Json::object({{"msgtype", "m.text"}, {"body", body}}));
}

// Seven events about the room, the user's own membership and those of five others make 13. With
// the 20 of a default timeline they are the 33 of `kEventsPerRoom`, which has to follow any change
// here.
Json stateOf(int room, QRandomGenerator& random) {
    Json events = Json::array();
    // The state key is part of the seed because a room's six member events share their room and
    // type, and would otherwise share an id.
    const auto add = [&](const QString& type, const Json& content, const QString& key = {}) {
        events.append(event(QString::number(room) + type + key, type, otherUser(room), kEpoch, content)
                          .set("state_key", key));
    };
    add("m.room.create", Json::object({{"room_version", "11"}}));
    add("m.room.power_levels", Json().setAt({"users", otherUser(room)}, 100));
    add("m.room.join_rules", Json::object({{"join_rule", "invite"}}));
    add("m.room.history_visibility", Json::object({{"history_visibility", "shared"}}));
    add("m.room.guest_access", Json::object({{"guest_access", "forbidden"}}));
    add("m.room.topic", Json::object({{"topic", words(random, 8)}}));
    // A direct chat gets a name event with an empty name. Other names end in the room number, so
    // no two are alike even when their words are.
    add("m.room.name",
        Json::object(
            {{"name", isDirect(room) ? QString() : words(random, 2) + u' ' + QString::number(room)}}));
    add("m.room.member", Json::object({{"membership", "join"}, {"displayname", "Me"}}), ownUser());
    for (int member = 0; member < kOtherMembers; ++member) {
        // In room 10 `@person10` has joined and persons 11 to 14 have left. With the user that
        // makes the two joined members that the summary states.
        const QString membership = isDirect(room) && member > 0 ? QString("leave") : QString("join");
        add("m.room.member",
            Json::object(
                {{"membership", membership}, {"displayname", QString("Person %1").arg(room + member)}}),
            otherUser(room, member));
    }
    return events;
}

Json timelineOf(int room, int length, QRandomGenerator& random) {
    const qint64 start = kEpoch + random.bounded(kYearMs);
    Json events = Json::array();
    for (int i = 0; i < length; ++i) {
        // Messages 0, 4, 8 and so on are the user's own. Of the others, message 7 in a group comes
        // from member 2, as 7 % 5 is 2.
        const QString sender =
            i % 4 == 0 ? ownUser() : otherUser(room, isDirect(room) ? 0 : i % kOtherMembers);
        // The upper bound is exclusive, so a body has 2 to 15 words. Events lie one millisecond
        // apart, in order.
        events.append(message(QString("%1/%2").arg(room).arg(i), sender, start + i,
                              words(random, random.bounded(2, 16))));
    }
    return events;
}

// Joined people come first and send their own event; the invited follow, with member 0 of the room
// as sender. With 3 joined and 2 invited, `@crowd3` and `@crowd4` are the invited ones.
Json crowdOf(const GeneratedAccount::Crowd& crowd) {
    Json events = Json::array();
    for (int i = 0; i < crowd.joined + crowd.invited; ++i) {
        const QString user = QStringLiteral("@crowd%1:example.org").arg(i);
        const bool invited = i >= crowd.joined;
        const Json content = Json::object({{"membership", invited ? "invite" : "join"},
                                           {"displayname", QStringLiteral("Gardener %1").arg(i)}});
        events.append(
            event("crowd" + user, "m.room.member", invited ? otherUser(crowd.room) : user, kEpoch, content)
                .set("state_key", user));
    }
    return events;
}

Json joinedRoom(int room, const GeneratedAccount::Crowd& crowd, int timelineLength) {
    // Seeded by the room alone, so a room stays the same however many others the account has.
    QRandomGenerator random(room);
    Json json;
    Json state = stateOf(room, random);
    if (room == crowd.room) {
        const Json members = crowdOf(crowd);
        for (const JsonView member : members.view().elements()) state.append(Json(member));
    }
    // Each call in the chain is evaluated before the arguments of the next, so the timeline draws
    // from `random` before the unread count does. A group counts 6 joined members, or 106 with a
    // crowd of 100 joined; invited people are not counted.
    json.setAt({"state", "events"}, state)
        .setAt({"timeline", "events"}, timelineOf(room, timelineLength, random))
        .setAt({"timeline", "limited"}, true)
        .setAt({"timeline", "prev_batch"}, "earlier")
        .setAt({"summary", "m.joined_member_count"},
               isDirect(room) ? 2 : 1 + kOtherMembers + (room == crowd.room ? crowd.joined : 0))
        .setAt({"unread_notifications", "notification_count"}, room % 7 == 0 ? random.bounded(1, 30) : 0);
    // With an empty room name, the hero is what a client can name the chat after.
    if (isDirect(room)) json.setAt({"summary", "m.heroes"}, QStringList{otherUser(room)});
    // Rooms 1, 51 and 101 are favourites, rooms 2, 52 and 102 of low priority. None is a direct
    // chat, as those are multiples of five.
    if (room % 50 == 1 || room % 50 == 2) {
        const Json tags =
            Json().setAt({"tags", room % 50 == 1 ? "m.favourite" : "m.lowpriority"}, Json::object());
        json.setAt({"account_data", "events"},
                   Json::array().append(Json::object({{"type", "m.tag"}, {"content", tags}})));
    }
    return json;
}

}  // namespace

// The ids match those of the first sync, since they come from the same seeds. The six members that
// the state holds come before the crowd.
Json GeneratedAccount::crowdMembers() const {
    QRandomGenerator random(_crowd.room);
    Json members = Json::array();
    const Json state = stateOf(_crowd.room, random);
    for (const JsonView event : state.view().elements()) {
        if (event["type"].toString() == u"m.room.member") members.append(Json(event));
    }
    const Json crowd = crowdOf(_crowd);
    for (const JsonView member : crowd.view().elements()) members.append(Json(member));
    return members;
}

matrix::RoomId GeneratedAccount::roomId(int room) {
    return matrix::RoomId(QStringLiteral("!room%1:example.org").arg(room));
}

QByteArray GeneratedAccount::firstSync() const {
    Json sync = Json::object({{"next_batch", "first"}});
    Json directChats = Json::object();
    for (int room = 0; room < _rooms; ++room) {
        sync.setAt({"rooms", "join", roomId(room).toString()}, joinedRoom(room, _crowd, _timelineLength));
        if (isDirect(room)) directChats.set(otherUser(room), QStringList{roomId(room).toString()});
    }
    const Json pushRules =
        Json::parse(R"({"global": {"underride": [{"rule_id": ".m.rule.message", "default": true,
        "conditions": [{"kind": "event_match", "key": "type", "pattern": "m.room.message"}], "actions": ["notify"]}]}})");
    sync.setAt({"account_data", "events"},
               Json::array({Json::object({{"type", "m.direct"}, {"content", directChats}}),
                            Json::object({{"type", "m.push_rules"}, {"content", pushRules}})}));
    return sync.serialize();
}

QByteArray GeneratedAccount::nextMessage(int room, const QString& body) {
    // The token is also the seed of the event id, so the counter goes up before either is made.
    // The first is `message1`.
    const QString token = QStringLiteral("message%1").arg(++_messages);
    Json update;
    update
        .setAt({"timeline", "events"},
               Json::array().append(message(token, otherUser(room), kEpoch + 2 * kYearMs + _messages, body)))
        .setAt({"unread_notifications", "notification_count"}, 1);
    return Json::object({{"next_batch", token}})
        .setAt({"rooms", "join", roomId(room).toString()}, update)
        .serialize();
}

}  // namespace ostrel::bench
