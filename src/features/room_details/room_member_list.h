#pragma once

#include "base/event_loop.h"
#include "base/task.h"
#include "features/room_details/member_list.h"

namespace ostrel {

/// The joined, invited and banned members of one room, kept for as long as the room exists, so that opening
/// its members again shows them at once. It lists them anew whenever the room's membership or power levels
/// change, and keeps the old list meanwhile.
class RoomMemberList : public QObject {
    Q_OBJECT

public:
    /// The list of `room`, made on first use.
    static RoomMemberList& of(matrix::Room& room);

    /// Only until the first list. Where the server cannot be asked, the members that the client knows stand
    /// in.
    bool isLoading() const { return !_loaded; }
    /// Sorted, all memberships together.
    const QList<MemberInfo>& members() const { return _members; }
    /// The joined and invited.
    qsizetype presentCount() const { return _presentCount; }

    /// Lists them again; a failure keeps what is shown.
    Detached refresh();

signals:
    void changed();

private:
    explicit RoomMemberList(matrix::Room& room);
    Task<> load(int generation);
    void take(QList<MemberInfo> members);

    matrix::Room& _room;
    QList<MemberInfo> _members;
    qsizetype _presentCount = 0;
    bool _loaded = false;
    int _generation = 0;
    CoalescedCall _refresh{[this] { refresh(); }};
};

}  // namespace ostrel
