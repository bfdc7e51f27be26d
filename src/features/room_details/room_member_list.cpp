/*
 * Keeps one member list per room, as a child of the room, and renews it on membership and power
 * level events. Each refresh starts a numbered load, which asks the server, falls back to the
 * known members on failure, and passes its result to `take` unless a newer load has begun.
 */
#include "features/room_details/room_member_list.h"

#include "matrix/event_types.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_members.h"

namespace ostrel {
namespace {

using matrix::Membership;

// Banned members are fetched too, although `take` does not count them as present.
const QList<Membership> kListed = {Membership::join, Membership::invite, Membership::ban};

}  // namespace

RoomMemberList& RoomMemberList::of(matrix::Room& room) {
    if (auto* list = room.findChild<RoomMemberList*>(QString(), Qt::FindDirectChildrenOnly)) return *list;
    return *new RoomMemberList(room);
}

RoomMemberList::RoomMemberList(matrix::Room& room) : QObject(&room), _room(room) {
    connect(&room, &matrix::Room::stateChanged, this, [this](const matrix::EventPtr& event) {
        if (event->type == matrix::event_type::kMember || event->type == matrix::event_type::kPowerLevels)
            _refresh.request();
    });
    refresh();
}

Detached RoomMemberList::refresh() {
    co_await load(++_generation);
}

Task<> RoomMemberList::load(int generation) {
    QList<matrix::Member> members;
    try {
        members = co_await _room.members().fetchAll(kListed);
    } catch (const std::exception&) {
        // Without the server, those that the client knows are better than nothing.
        members = _room.members().known(kListed);
    }
    // Loads can finish out of order. If load 1 answers after load 2 has started, 1 differs from
    // `_generation` 2 and the older answer is dropped.
    if (generation != _generation) co_return;
    take(memberInfosOf(_room, members));
}

void RoomMemberList::take(QList<MemberInfo> members) {
    // Counted before the move below, which leaves `members` without its contents.
    _presentCount = std::ranges::count_if(
        members, [](const MemberInfo& member) { return member.membership != Membership::ban; });
    _members = std::move(members);
    _loaded = true;
    emit changed();
}

}  // namespace ostrel
