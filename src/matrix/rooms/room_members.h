#pragma once

#include <optional>

#include <QList>
#include <QObject>
#include <QSet>

#include "base/async.h"
#include "base/task.h"
#include "matrix/rooms/member.h"

namespace ostrel::matrix {

class Room;

/// The people of one room. The sync sends members only as they are needed, so those in memory are all only
/// after `Room::load` and `fetchAll`. Changes are reported by `Room::changed`.
class RoomMembers : public QObject {
public:
    explicit RoomMembers(Room& room) : _room(room) {}

    /// None when the room holds no member state for `user` in memory.
    std::optional<Member> find(const UserId& user) const;
    /// `find`, or a bare member that has only the id.
    Member get(const UserId& user) const;
    /// The members in memory with one of `memberships`, ordered by id.
    QList<Member> known(const QList<Membership>& memberships = {Membership::join, Membership::invite}) const;
    /// From the summary, else counted among the known members.
    int joinedCount() const;

    /// Every member with one of `memberships`: from the store once it is complete, else from the server.
    Task<QList<Member>> fetchAll(QList<Membership> memberships = {Membership::join, Membership::invite});
    /// The same as far as the store knows them, without keeping them in memory.
    Task<QList<Member>> stored(QList<Membership> memberships = {Membership::join, Membership::invite});
    /// `find`, else from the store, else from the server; none when `user` was never in the room.
    Task<std::optional<Member>> fetch(UserId user);
    /// Starts `fetch` in the background, once per user; `Room::changed` tells of the result.
    Detached request(UserId user);

    /// How to mention `user` in typed text: "@Kim" or "@[Kim Lee]", with "#" and four digits if the name is
    /// shared.
    QString mentionOf(const UserId& user) const;
    /// The member whom `mention` names.
    std::optional<UserId> resolveMention(const QString& mention) const;

private:
    Task<> downloadAll();
    Task<> download(UserId user);
    Task<qint64> timelinePosition();

    Room& _room;
    QSet<UserId> _requested;
    AsyncMutex _fetchingAll;
};

}  // namespace ostrel::matrix
