#pragma once

#include <functional>
#include <memory>
#include <utility>

#include <QObject>

#include "base/clock.h"
#include "base/provider.h"
#include "features/call/rtc/call_member.h"
#include "matrix/forward.h"

namespace ostrel::call {

/// The room's active call members at `nowMs`, oldest first, from the membership state that it holds.
QList<CallMember> roomCallMembers(const matrix::Room& room, qint64 nowMs);

/// One room's active call members, kept current: recomputed when told to, and by itself when the first of
/// them expires, since a membership that simply runs out comes with no event.
class RoomCallMembers : public QObject {
    Q_OBJECT

public:
    /// `findRoom` gives the room as the client holds it now, or null when it holds none.
    RoomCallMembers(std::function<const matrix::Room*()> findRoom, Clock& clock);

    const QList<CallMember>& get() const { return _members; }

    /// Reads the room's membership state again.
    void recompute();

    /// Whatever keeps it current, such as the watch of the room's syncs; it goes with this object.
    void keep(std::shared_ptr<void> source) { _sources.push_back(std::move(source)); }

signals:
    void changed();

private:
    std::function<const matrix::Room*()> _findRoom;
    Clock& _clock;
    Timer _expiry;
    QList<CallMember> _members;
    std::vector<std::shared_ptr<void>> _sources;
};

/// A room of an account: its name, and the room's id.
using AccountRoom = std::pair<QString, matrix::RoomId>;

/// A room's active call members, kept current while somebody holds them. The one place where the call
/// membership of rooms is heard: whoever needs to know who is in a call holds these.
extern const KeyedProvider<AccountRoom, RoomCallMembers> roomCallMembersProvider;

}  // namespace ostrel::call
