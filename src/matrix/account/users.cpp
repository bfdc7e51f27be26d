/*
 * Looks people up on the homeserver, keeps the presences that syncs report, and manages the ignore
 * list. That list isn't stored here: reads go to the local account data and changes through its
 * modify(), so a change shows once the write has been applied there. Presence is answered from the
 * local cache first, which apply() fills and clear() empties.
 */
#include "matrix/account/users.h"

#include "matrix/account/account_data.h"
#include "matrix/api/api.h"
#include "matrix/client.h"
#include "matrix/media/mxc.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_actions.h"
#include "matrix/rooms/rooms.h"

namespace ostrel::matrix {

namespace {

// An invitation is the user's own member event in state "invite", and its sender is whoever
// invited.
bool isInvitationFrom(const Room& room, const UserId& user) {
    const EventPtr own = room.state(event_type::kMember, room.client().userId().toString());
    return room.membership() == Membership::invite && own && own->sender == user;
}

}  // namespace

Task<Profile> Users::profile(UserId user) {
    const Json answer = co_await _client.api().get(Path("v3/profile/{}", user));
    co_return Profile{user, answer["displayname"].toString(), mxcUrl(answer["avatar_url"])};
}

Task<QList<Profile>> Users::search(QString term, int limit) {
    const Json answer = co_await _client.api().post(Path("v3/user_directory/search"),
                                                    Json::object({{"search_term", term}, {"limit", limit}}));
    QList<Profile> profiles;
    for (const JsonView hit : answer["results"].elements()) {
        const UserId id(hit["user_id"].toString());
        // Hits without a valid user id are skipped, so the result may hold fewer than `limit`
        // entries.
        if (id.isValid()) profiles.append({id, hit["display_name"].toString(), mxcUrl(hit["avatar_url"])});
    }
    co_return profiles;
}

Task<Presence> Users::presence(UserId user) {
    if (_presences.contains(user)) co_return _presences.value(user);
    try {
        const Json answer = co_await _client.api().get(Path("v3/presence/{}/status", user));
        co_return Presence::fromContent(user, answer, _client.clock().now());
    } catch (const Error&) {
        // A failed request yields the default, offline. Neither this nor a fetched answer enters
        // the cache, so the next call asks again.
        co_return Presence{user};
    }
}

Task<> Users::setOwnPresence(PresenceState state, std::optional<QString> statusMessage) {
    Json content = Json::object({{"presence", toString(state)}});
    // Left out when not given, which differs from sending an empty text.
    if (statusMessage) content.set("status_msg", *statusMessage);
    co_await _client.api().put(Path("v3/presence/{}/status", _client.userId()), content);
    // Shows the new state at once, through the same cache and signal as a sync, instead of waiting
    // for the server to echo it.
    apply({Presence::fromContent(_client.userId(), content, _client.clock().now())});
}

QList<UserId> Users::ignored() const {
    QList<UserId> users;
    for (const auto& [user, details] : ignoreList().members()) users.append(UserId(user));
    return users;
}

bool Users::isIgnored(const UserId& user) const {
    return ignoreList()[user.toString()].exists();
}

Task<> Users::ignore(UserId user) {
    if (!user.isValid())
        throw Error(QStringLiteral("%1 is not a valid Matrix user id.").arg(user.toString()));

    // Ids are collected first because each leave() suspends, and the room list may change
    // meanwhile; pointers kept across the waits could dangle. Each room is looked up again for the
    // same reason.
    QList<RoomId> shared;
    for (const Room* room : _client.rooms().all()) {
        if (room->directPartner() == user || isInvitationFrom(*room, user)) shared.append(room->id());
    }
    for (const RoomId& id : shared) {
        if (Room* room = _client.room(id)) co_await room->actions().leave();
    }
    // Comes last, so if leaving a room throws, the user isn't ignored yet and the call can be
    // repeated for the remaining rooms.
    co_await _client.accountData().modify(event_type::kIgnoredUsers, [user](Json& list) {
        list.setAt({"ignored_users", user.toString()}, Json::object());
    });
}

Task<> Users::unignore(UserId user) {
    return _client.accountData().modify(event_type::kIgnoredUsers, [user](Json& list) {
        // A missing or malformed list counts as empty, so removing from it still writes a proper
        // object.
        Json others = list["ignored_users"].isObject() ? Json(list["ignored_users"]) : Json::object();
        list.set("ignored_users", others.remove(user.toString()));
    });
}

void Users::apply(const QList<Presence>& presences) {
    for (const Presence& presence : presences) {
        _presences.insert(presence.userId, presence);
        emit presenceChanged(presence);
    }
}

void Users::clear() {
    _presences.clear();
}

JsonView Users::ignoreList() const {
    return _client.accountData().content(event_type::kIgnoredUsers)["ignored_users"];
}

}  // namespace ostrel::matrix
