/*
 * Keeps the account's rooms in a map by id and in two activity orders, and sends the requests that
 * create, join, forget and list rooms. Changes enter through `apply`, one call at a time under
 * `_applying`, and each is handed to its room. `reorder`, open to `Room` as a friend, files a room
 * in the right order and emits `roomChanged`. `waitUntilJoined` listens to that signal to learn
 * that a new room has come. `clear` raises `_generation`, which stops the calls of `apply` that
 * are paused or still waiting.
 */
#include "matrix/rooms/rooms.h"

#include <algorithm>

#include "matrix/account/account_data.h"
#include "matrix/api/api.h"
#include "matrix/client.h"
#include "matrix/media/mxc.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_actions.h"
#include "matrix/store/store.h"
#include "matrix/store/stored_room.h"
#include "matrix/sync/sync_loop.h"
#include "matrix/time_slice.h"

namespace ostrel::matrix {

namespace {

// Past this wait a created or joined room's id is returned although the room has not come, so
// `find` may still yield null for it.
constexpr Duration kSyncWait = 15s;
// An administrator's default power level. Ordinary members have 0 and so cannot send messages in a
// space.
constexpr int kSpaceEventLevel = 100;
/// More changes than a slice of `apply` takes in.
constexpr qsizetype kManyUpdates = 100;

Json creationRequest(const NewRoom& room) {
    Json request = Json::object({{"preset", room.isPublic ? "public_chat" : "private_chat"},
                                 {"visibility", room.isPublic ? "public" : "private"}});
    if (!room.name.isEmpty()) request.set("name", room.name);
    if (!room.topic.isEmpty()) request.set("topic", room.topic);
    if (!room.invite.isEmpty()) request.set("invite", Json::arrayOf(room.invite));
    if (!room.roomType.isEmpty()) request.setAt({"creation_content", "type"}, room.roomType);
    if (room.roomType == u"m.space")
        request.setAt({"power_level_content_override", "events_default"}, kSpaceEventLevel);

    // Encryption goes in as initial state, so that the server sets it while creating the room and
    // no message can come before it.
    QList<InitialState> states = room.initialState;
    if (room.encryption == RoomEncryption::on)
        states.append({event_type::kEncryption, defaultEncryptionContent()});
    Json initialState = Json::array();
    for (const auto& [type, content, stateKey] : states) {
        initialState.append(Json::object({{"type", type}, {"state_key", stateKey}, {"content", content}}));
    }
    if (!states.isEmpty()) request.set("initial_state", std::move(initialState));

    // Comes last, so that the caller's fields win: the "trusted_private_chat" of a direct chat
    // takes the place of "private_chat".
    for (const auto& [key, value] : room.extra.view().members()) request.set(key, value);
    return request;
}

SpaceEntry spaceEntryFromJson(JsonView json) {
    SpaceEntry entry{.id = RoomId(json["room_id"].toString()),
                     .name = json["name"].toString(),
                     .topic = json["topic"].toString(),
                     .canonicalAlias = json["canonical_alias"].toString(),
                     .avatarUrl = mxcUrl(json["avatar_url"]),
                     .roomType = json["room_type"].toString(),
                     .joinRule = json["join_rule"].toString(),
                     .joinedMemberCount = int(json["num_joined_members"].toInt())};
    // The state key of a space's child event is the room id of the child.
    for (const JsonView child : json["children_state"].elements()) {
        if (child["state_key"].isString()) entry.children.append(RoomId(child["state_key"].toString()));
    }
    return entry;
}

}  // namespace

Rooms::Rooms(Client& client) : _client(client) {}

// Defined here, where `Room` is a complete type, which the map's `unique_ptr` needs to delete it.
Rooms::~Rooms() = default;

Room* Rooms::find(const RoomId& id) const {
    const auto found = _rooms.find(id);
    return found != _rooms.end() ? found->second.get() : nullptr;
}

Room* Rooms::directChatWith(const UserId& user) const {
    // The outer loop ranks membership above activity: a joined chat that was last active a year
    // ago wins over an invitation of today.
    for (const Membership membership : {Membership::join, Membership::invite}) {
        for (Room* room : all()) {
            if (room->membership() == membership && room->directPartner() == user) return room;
        }
    }
    return nullptr;
}

Task<RoomId> Rooms::create(NewRoom room) {
    const RoomId id = co_await requestCreation(room);
    co_await waitUntilJoined(id, room.encryption);
    co_return id;
}

Task<RoomId> Rooms::requestCreation(NewRoom room) {
    const Json answer = co_await _client.api().post(Path("v3/createRoom"), creationRequest(room));
    co_return RoomId(requiredText(answer, "room_id"));
}

Task<RoomId> Rooms::startDirectChat(UserId user, RoomEncryption encryption) {
    // Held until the new chat has come or the wait has run out, so a second call for the same user
    // finds the first one's room instead of creating another.
    const auto turn = co_await _startingDirectChat.lock();
    if (const Room* existing = directChatWith(user)) {
        // Copied, because the room may be removed while `join` is suspended.
        const RoomId id = existing->id();
        co_return existing->membership() == Membership::join ? id : co_await join(id.toString());
    }
    // A chat with oneself invites nobody, as the creator is a member already. The preset gives the
    // invited user the same power level as the creator.
    const RoomId id = co_await requestCreation(
        {.encryption = encryption,
         .invite = user == _client.userId() ? QList<UserId>() : QList{user},
         .extra = Json::object({{"preset", "trusted_private_chat"}, {"is_direct", true}})});
    // Recorded before the wait, which can take 15 s: if the program ended meanwhile, the room
    // would exist without being listed as direct.
    co_await _client.accountData().addDirectChat(user, id);
    co_await waitUntilJoined(id, encryption);
    co_return id;
}

Task<RoomId> Rooms::join(QString idOrAlias, QStringList viaServers) {
    // Only the invitation says that the chat is direct, and joining replaces it; so this comes first.
    if (const Room* room = find(RoomId(idOrAlias)); room && room->membership() == Membership::invite) {
        if (const auto partner = room->directPartner())
            co_await _client.accountData().addDirectChat(*partner, room->id());
    }
    // Each server goes in under the newer and the older name of the parameter, so servers of
    // either kind understand it: two servers make four entries.
    Query query;
    for (const QString& server : viaServers)
        query.insert(query.end(), {{"via", server}, {"server_name", server}});
    const Json answer = co_await _client.api().post(Path("v3/join/{}", idOrAlias), {}, query);
    const RoomId id(requiredText(answer, "room_id"));
    co_await waitUntilJoined(id);
    co_return id;
}

Task<> Rooms::forget(RoomId id) {
    co_await _client.api().post(Path("v3/rooms/{}/forget", id));
    co_await _client.store().transact([id](StoreContext& context) {
        if (std::optional<StoredRoom> room = StoredRoom::find(context, id)) room->erase();
    });
    // An `apply` paused between slices may still hold an update with a summary for this room.
    // Removing the room before that is taken in would let the update bring it back.
    const auto turn = co_await _applying.lock();
    remove(id);
}

Task<QList<SpaceEntry>> Rooms::hierarchy(RoomId space) {
    const Json answer =
        co_await _client.api().get(Path("v1/rooms/{}/hierarchy", space), {{"suggested_only", "false"}});
    QList<SpaceEntry> entries;
    for (const JsonView room : answer["rooms"].elements()) {
        if (SpaceEntry entry = spaceEntryFromJson(room); entry.id.isValid()) entries.append(std::move(entry));
    }
    co_return entries;
}

Task<> Rooms::apply(QList<RoomUpdate> updates, std::function<void(double)> onProgress) {
    // Read before the wait for the lock, so that a `clear` during that wait voids this call too:
    // with 3 here and 4 afterwards, the loop does not run.
    const int generation = _generation;
    const auto turn = co_await _applying.lock();
    // Decided once, so that `manyApplied` still follows `applyingMany` when a `clear` ends the
    // loop early.
    const bool isMany = updates.size() >= kManyUpdates && generation == _generation;
    if (isMany) emit applyingMany();
    TimeSlice slice;
    for (qsizetype done = 0; done < updates.size() && generation == _generation; ++done) {
        applyNow(updates.at(done));
        if (!slice.isSpent()) continue;
        // `done` is the index of the update just taken in, hence the 1: a slice that ends after
        // the 50th of 200 updates reports 0.25.
        if (onProgress) onProgress(double(done + 1) / double(updates.size()));
        co_await slice.next();
    }
    if (isMany) emit manyApplied();
}

void Rooms::applyNow(const RoomUpdate& update) {
    Room* room = find(update.roomId);
    // Only a session makes rooms: a late answer must not bring one back after the logout.
    if (!room && (!update.summary || _client.userId().isEmpty())) return;
    // The room enters the map before it takes in its first change, because `reorder` ignores a
    // room that `find` does not yield.
    if (!room) {
        room =
            _rooms.emplace(update.roomId, std::make_unique<Room>(_client, update.roomId)).first->second.get();
    }
    room->apply(update);
    emit applied(room, update);
}

void Rooms::reorder(Room& room) {
    // The orders hold plain pointers, so a room outside the map must not get into them: nothing
    // would take it out when it is deleted.
    if (find(room.id()) != &room) return;
    place(room);
    emit roomChanged(&room);
}

// Both orders are emptied before the first room goes, so a listener of `roomRemoved` does not find
// rooms listed that are about to follow.
void Rooms::clear() {
    ++_generation;
    _active.clear();
    _archive.clear();
    while (!_rooms.empty()) remove(RoomId(_rooms.begin()->first));
}

// Takes the room out of the opposite order first, so that it is not listed in both. A room without
// a last event gets time 0 and ranks as the oldest.
void Rooms::place(Room& room) {
    const bool isLeft = room.membership() == Membership::leave;
    const EventPtr last = room.lastEvent();
    (isLeft ? _active : _archive).remove(&room);
    (isLeft ? _archive : _active).place(&room, last ? last->originServerTs : 0);
}

void Rooms::remove(const RoomId& id) {
    // The extracted node owns the room until this method returns, so the pointer is still valid
    // for both orders and while listeners hear of the removal.
    const auto node = _rooms.extract(id);
    if (!node) return;
    _active.remove(node.mapped().get());
    _archive.remove(node.mapped().get());
    emit roomRemoved(id);
}

Task<> Rooms::waitUntilJoined(RoomId id, RoomEncryption encryption) {
    // A new room can reach the sync before its initial state does, and must not be written to in the clear.
    const auto hasArrived = [this, id, encryption] {
        const Room* room = find(id);
        return room && room->membership() == Membership::join &&
               (encryption == RoomEncryption::off || room->isEncrypted());
    };
    // Without a background sync nothing would bring the room, and the wait would just run its full
    // time.
    if (hasArrived() || !_client.sync().isSyncingInBackground()) co_return;

    Pause wait(_client.clock());
    // Ends the connection when this coroutine ends, since the lambda refers to its locals. Nothing
    // suspends between the check above and the connection, so no arrival is missed.
    const QObject listener;
    connect(this, &Rooms::roomChanged, &listener, [&] {
        if (hasArrived()) wait.end();
    });
    co_await wait.wait(kSyncWait);
}

}  // namespace ostrel::matrix
