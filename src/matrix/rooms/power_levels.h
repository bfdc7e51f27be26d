#pragma once

#include "matrix/event.h"
#include "matrix/rooms/member.h"

namespace ostrel::matrix {

/// The level of a room's creators since room version 12, which nobody can reach or take away.
inline constexpr qint64 kCreatorPowerLevel = 9007199254740991;

/// Who has which level in a room and what each action requires: a snapshot of its state.
class PowerLevels {
public:
    /// Either event may be null.
    PowerLevels(EventPtr powerLevels, EventPtr create);

    qint64 levelOf(const UserId& user) const;

    qint64 toSendEvent(const QString& type) const;
    qint64 toSendState(const QString& type) const;
    qint64 toInvite() const;
    qint64 toKick() const;
    qint64 toBan() const;
    qint64 toRedact() const;
    /// The level for a kind of notification, such as "room" for @room.
    qint64 toNotify(const QString& kind) const;

private:
    JsonView content() const;
    bool isPrivilegedCreator(const UserId& user) const;

    EventPtr _powerLevels;
    EventPtr _create;
};

/// What one user may do in a room. Everything requires having joined.
class Permissions {
public:
    Permissions(PowerLevels levels, UserId user, Membership membership);

    qint64 level() const { return _level; }

    bool canSendEvent(const QString& type) const;
    bool canSendState(const QString& type) const;
    bool canInvite() const;
    bool canKick(const Member& member) const;
    /// Whether the user may ban and unban at all.
    bool canBan() const;
    bool canBan(const Member& member) const;
    bool canChangePowerLevel(const Member& member) const;
    bool canRedact(const Event& event) const;

private:
    bool reaches(qint64 required) const { return _joined && _level >= required; }
    bool outranks(const Member& member) const { return _levels.levelOf(member.id) < _level; }

    PowerLevels _levels;
    UserId _user;
    qint64 _level;
    bool _joined;
};

}  // namespace ostrel::matrix
