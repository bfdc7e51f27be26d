/*
 * Answers who is in a room from three places: the state in memory, the store and the server. The
 * plain lookups read only memory and return at once, while the tasks may go on to the store and
 * then the server. Whatever is downloaded is written to the store first and then reaches the room
 * through `Rooms::apply`. Mentions are built and resolved from the members in memory alone.
 */
#include "matrix/rooms/room_members.h"

#include <algorithm>

#include "matrix/api/api.h"
#include "matrix/api/response.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/rooms.h"
#include "matrix/store/room_writer.h"
#include "matrix/store/store.h"

namespace ostrel::matrix {

namespace {

// Keeps the order of `events`. An empty `memberships` matches nobody, rather than everybody.
QList<Member> membersAmong(const QList<EventPtr>& events, const QList<Membership>& memberships) {
    QList<Member> members;
    for (const EventPtr& event : events) {
        if (Member member = Member::fromEvent(*event); memberships.contains(member.membership)) {
            members.append(std::move(member));
        }
    }
    return members;
}

// Letters, digits and underscores count as one word: "kim_2" gives "@kim_2", but "O'Neil" gives
// "@[O'Neil]". The test goes by UTF-16 unit, so a name with an emoji gets brackets too.
QString plainMention(const Member& member) {
    const QString name = member.name();
    const bool isOneWord =
        std::ranges::all_of(name, [](QChar c) { return c.isLetterOrNumber() || c == u'_'; });
    return isOneWord ? u'@' + name : QStringLiteral("@[%1]").arg(name);
}

// The number depends on the user id alone, so it survives a change of name. It is padded to four
// digits: a checksum of 40007 gives "#0007".
QString distinctMention(const Member& member) {
    const quint16 hash = qChecksum(member.id.toString().toUtf8());
    return plainMention(member) + QStringLiteral("#%1").arg(hash % 10'000, 4, 10, QLatin1Char('0'));
}

}  // namespace

std::optional<Member> RoomMembers::find(const UserId& user) const {
    const EventPtr event = _room.state(event_type::kMember, user.toString());
    return event ? std::optional(Member::fromEvent(*event)) : std::nullopt;
}

Member RoomMembers::get(const UserId& user) const {
    return find(user).value_or(Member{user});
}

QList<Member> RoomMembers::known(const QList<Membership>& memberships) const {
    return membersAmong(_room.states(event_type::kMember), memberships);
}

// A count of zero in the summary is used as it is; only a missing one leads to counting. That
// fallback sees just the members in memory, so it can be lower than the real number.
int RoomMembers::joinedCount() const {
    const std::optional<int> count = _room.summary().joinedMemberCount;
    return count ? *count : int(known({Membership::join}).size());
}

Task<QList<Member>> RoomMembers::fetchAll(QList<Membership> memberships) {
    {
        // A second caller waits here until the first is done. The check of `hasAllMembers` has to
        // come after the lock, or both would download the same list.
        const auto turn = co_await _fetchingAll.lock();
        // Only a joined room asks the server; for an invitation or a room that was left, the
        // answer is what the store holds.
        const bool mayAsk = _room.membership() == Membership::join;
        if (mayAsk && !_room.summary().hasAllMembers) co_await downloadAll();
    }
    co_return co_await stored(memberships);
}

// Does not pass through `Rooms::apply`, so the room in memory stays as it is. A room that the
// store does not know gives an empty list.
Task<QList<Member>> RoomMembers::stored(QList<Membership> memberships) {
    return _room.client().store().transact([id = _room.id(), memberships](StoreContext& context) {
        const std::optional<StoredRoom> room = StoredRoom::find(context, id);
        return room ? membersAmong(room->state().members(), memberships) : QList<Member>();
    });
}

Task<> RoomMembers::downloadAll() {
    Client& client = _room.client();
    // Must be read before the request is sent. Events that a sync stores meanwhile come at or
    // after this position, and a later reading would count them as covered by the list.
    const qint64 asOf = co_await timelinePosition();
    const HttpResponse response =
        co_await client.api().send(client.api().request("GET", Path("v3/rooms/{}/members", _room.id())));

    auto updates = co_await client.store().transact(
        [id = _room.id(), body = response.body, asOf](StoreContext& context) {
            Json answer = parseResponse(body);
            // Thrown before anything is written, so an unreadable answer never marks the member
            // list as complete.
            if (!answer["chunk"].isArray())
                throw BadResponseError(QStringLiteral("The member list could not be read."));
            return changeRoom(context, id, [&](RoomWriter& room) {
                room.addFetchedMembers(readEvents(take(answer, "chunk"), id, context.ownUserId), asOf);
                room.markMembersComplete(asOf);
            });
        });
    // Encryption asks this of every room; most of them are never opened, and need not keep their members
    // around.
    const auto isUnneeded = [this](const EventPtr& member) {
        // Keeps a member if the room wants all its state or already has that member in memory. The
        // others are dropped from the update only, not from the store, which is why `fetchAll`
        // reads its result with `stored` and not `known`.
        return !_room.holdsAllState() && !_room.state(member->type, *member->stateKey);
    };
    for (RoomUpdate& update : updates) update.loadedState.removeIf(isUnneeded);
    co_await client.rooms().apply(std::move(updates));
}

// Each step puts what it finds into the room, and `find` then gives the answer, so a member that
// is returned is also in memory.
Task<std::optional<Member>> RoomMembers::fetch(UserId user) {
    Client& client = _room.client();
    if (find(user)) co_return find(user);

    co_await client.rooms().apply(
        co_await client.store().transact([id = _room.id(), user](StoreContext& context) {
            const std::optional<StoredRoom> room = StoredRoom::find(context, id);
            const EventPtr member = room ? room->state().member(user) : nullptr;
            return member ? QList{RoomUpdate{.roomId = id, .loadedState = {member}}} : QList<RoomUpdate>();
        }));
    // Once the list is complete, a user missing from the store needs no request.
    if (!find(user) && !_room.summary().hasAllMembers) co_await download(user);
    co_return find(user);
}

Task<> RoomMembers::download(UserId user) {
    Client& client = _room.client();
    Json content;
    try {
        content = co_await client.api().get(Path("v3/rooms/{}/state/m.room.member/{}", _room.id(), user));
    } catch (const MatrixError& error) {
        // An ordinary outcome: nothing is stored and `fetch` returns none. Other errors go on to
        // the caller.
        if (error.code() == u"M_NOT_FOUND") co_return;
        throw;
    }
    // The endpoint answers with the content alone, so the event around it is made here, with the
    // user as sender and no event id.
    const Event member{.roomId = _room.id(),
                       .sender = user,
                       .type = event_type::kMember,
                       .stateKey = user.toString(),
                       .content = std::move(content)};
    co_await client.rooms().apply(co_await client.store().transact([member](StoreContext& context) {
        return changeRoom(context, member.roomId, [&](RoomWriter& room) {
            room.addMissingMembers({{member, member.toJson().serialize()}});
        });
    }));
}

Task<qint64> RoomMembers::timelinePosition() {
    return _room.client().store().transact([id = _room.id()](StoreContext& context) {
        const std::optional<StoredRoom> room = StoredRoom::find(context, id);
        // The position is 0 for a room that the store does not have.
        return room ? room->nextPosition : 0;
    });
}

Detached RoomMembers::request(UserId user) {
    if (!user.isValid() || _requested.contains(user)) co_return;
    // Entered before the first wait, so that calls made during the fetch return at once. The entry
    // also stays after a failure.
    _requested.insert(user);
    try {
        co_await fetch(user);
    } catch (const Error&) {
        // The member stays nameless; asking again on every repaint would not help.
    }
}

// Compares with joined and invited members in memory, so a namesake who has left does not add the
// number.
QString RoomMembers::mentionOf(const UserId& user) const {
    const Member member = get(user);
    const bool isShared = std::ranges::any_of(
        known(), [&](const Member& other) { return other.id != user && other.name() == member.name(); });
    return isShared ? distinctMention(member) : plainMention(member);
}

std::optional<UserId> RoomMembers::resolveMention(const QString& mention) const {
    for (const Member& member : known()) {
        // Accepts the numbered form even when the name is no longer shared. A plain "@Kim" that
        // fits two members gives the one whose id sorts first.
        if (mention == plainMention(member) || mention == distinctMention(member)) return member.id;
    }
    return std::nullopt;
}

}  // namespace ostrel::matrix
