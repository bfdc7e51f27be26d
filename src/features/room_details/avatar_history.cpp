/*
 * Collects the earlier avatars of a room or a person by paging backwards through room messages on
 * the server. A subject is one string, either a user id or a room id, and its first character
 * decides which rooms are scanned, which events are asked for and which are read. An AvatarHistory
 * starts scanning when constructed, adds the raw events of each room to _events and derives the
 * pictures from all of them after every room. AvatarHistories hands out one shared history per
 * account and subject.
 */
#include "features/room_details/avatar_history.h"

#include "matrix/api/api.h"
#include "matrix/client.h"
#include "matrix/event_types.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_members.h"
#include "matrix/rooms/rooms.h"

namespace ostrel {
namespace {

namespace type = matrix::event_type;

// Matrix user ids begin with "@", which room ids do not.
bool isUserSubject(const QString& subject) {
    return subject.startsWith(u'@');
}

}  // namespace

const Provider<AvatarHistories> avatarHistoryProvider([](ProviderScope&) {
    return std::make_unique<AvatarHistories>();
});

QString avatarHistorySubject(const matrix::Room& room) {
    const std::optional<matrix::UserId> partner = room.directPartner();
    const matrix::EventPtr avatar = room.state(type::kAvatar);
    // An avatar event with an empty url counts as no picture, so a direct chat whose picture was
    // removed falls back to the partner.
    const bool hasOwnPicture = avatar && !avatar->content["url"].toString().isEmpty();
    return partner && !hasOwnPicture ? partner->toString() : room.id().toString();
}

QList<PastAvatar> pastAvatarsFrom(const QList<Json>& events, const QString& subject) {
    const bool isUser = isUserSubject(subject);
    // Maps each picture to the earliest time it was seen. Member events repeat the avatar on other
    // changes such as a new name, so a url seen at 300 and at 100 is kept once, with 100, in
    // whatever order the events come.
    QHash<QString, qint64> firstSet;
    for (const Json& event : events) {
        std::optional<QString> url;
        if (isUser && event["type"].toString() == type::kMember && event["state_key"].toString() == subject)
            url = event["content"]["avatar_url"].asString();
        if (!isUser && event["type"].toString() == type::kAvatar) url = event["content"]["url"].asString();
        // Skips events that set no picture or removed it.
        if (!url || !url->startsWith(u"mxc://")) continue;
        const qint64 time = event["origin_server_ts"].toInt();
        const auto known = firstSet.find(*url);
        if (known == firstSet.end() || time < *known) firstSet.insert(*url, time);
    }
    QList<PastAvatar> pictures;
    for (const auto& [url, time] : firstSet.asKeyValueRange())
        pictures.append({QUrl(url), QDateTime::fromMSecsSinceEpoch(time)});
    // The hash yields its entries in no particular order, so the order of the result comes from
    // this sort alone.
    std::ranges::sort(pictures, std::greater(), &PastAvatar::firstSet);
    return pictures;
}

QList<matrix::Room*> roomsWith(const matrix::Client& client, const matrix::UserId& user) {
    QList<matrix::Room*> direct;
    QList<matrix::Room*> shared;
    for (matrix::Room* room : client.rooms().all()) {
        if (room->membership() != matrix::Membership::join) continue;
        if (room->directPartner() == user) {
            direct.append(room);
        } else if (room->members().find(user)) {
            shared.append(room);
        }
    }
    // An unknown member count is taken as 0 and sorts to the front: counts of 50, unknown and 3
    // become unknown, 3, 50.
    std::ranges::stable_sort(shared, std::less(), [](const matrix::Room* room) {
        return room->summary().joinedMemberCount.value_or(0);
    });
    return direct + shared;
}

QString avatarHistoryFilter(const QString& subject) {
    Json filter = Json::object();
    if (isUserSubject(subject)) {
        filter.set("types", QStringList{QString(type::kMember)});
        // Narrows the answer to member events the person sent. These can still concern someone
        // else, as a kick does, which is why pastAvatarsFrom also compares the state key.
        filter.set("senders", QStringList{subject});
    } else {
        filter.set("types", QStringList{QString(type::kAvatar)});
    }
    return QString::fromUtf8(filter.serialize());
}

AvatarHistory::AvatarHistory(matrix::Client& client, QString subject)
    : _client(&client), _subject(std::move(subject)) {
    scan().detach();
}

Task<> AvatarHistory::scan() {
    // Ids rather than room pointers, since the list is used across suspensions during which a room
    // could go away.
    QList<matrix::RoomId> rooms;
    if (isUserSubject(_subject)) {
        for (const matrix::Room* room : roomsWith(*_client, matrix::UserId(_subject)))
            rooms.append(room->id());
    } else if (_client->rooms().find(matrix::RoomId(_subject))) {
        rooms.append(matrix::RoomId(_subject));
    }
    for (const matrix::RoomId& room : rooms) {
        co_await scanRoom(room);
        // The client may be destroyed while a room is being read. The history then ends with _done
        // still false.
        if (!_client) co_return;
        // Worked out anew from all events, because a later room can show an earlier date for a
        // picture already found.
        _pictures = pastAvatarsFrom(_events, _subject);
        emit changed();
    }
    _pictures = pastAvatarsFrom(_events, _subject);
    // Set before the signal so that listeners see the finished state. This part also runs when
    // there was no room to scan.
    _done = true;
    emit changed();
}

Task<> AvatarHistory::scanRoom(matrix::RoomId room) {
    const QString filter = avatarHistoryFilter(_subject);
    QString from;
    // Reads at most 20 pages of 100 events, so 2000 per room, from the newest backwards.
    for (int page = 0; page < kPagesPerRoom && _client; ++page) {
        matrix::Query query{{"dir", "b"}, {"limit", QString::number(kPageSize)}};
        if (!from.isEmpty()) query.emplace_back("from", from);
        query.emplace_back("filter", filter);
        Json answer;
        try {
            answer = co_await _client->api().get(matrix::Path("v3/rooms/{}/messages", room), query);
        } catch (const std::exception&) {
            // A room that cannot be read leaves its pictures out; the others are scanned all the same.
            co_return;
        }
        const JsonView chunk = answer["chunk"];
        for (const JsonView event : chunk.elements()) _events.append(Json(event));
        from = answer["end"].toString();
        if (from.isEmpty() || chunk.size() == 0) co_return;
    }
}

bool AvatarHistory::isOf(const matrix::Client& client) const {
    // The pointer turns null with its client, so a new client at the same address is not mistaken
    // for the old one.
    return _client == &client;
}

std::shared_ptr<AvatarHistory> AvatarHistories::of(matrix::Client& client, const QString& subject) {
    // A missing key creates an empty pointer here, which the check below fills.
    std::shared_ptr<AvatarHistory>& history = _histories[{client.userId().toString(), subject}];
    // An account that signed in again has a new client; a scan that its old one left unfinished starts over.
    if (!history || !history->isOf(client)) history = std::make_shared<AvatarHistory>(client, subject);
    return history;
}

}  // namespace ostrel
