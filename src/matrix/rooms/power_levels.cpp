/*
 * Works out power levels from a room's power-levels and create events, and from these what one
 * user may do. `PowerLevels` reads the levels on demand and fills gaps with defaults;
 * `Permissions` compares them with the user's own level, which it computes once, so a new one is
 * needed when the state changes.
 */
#include "matrix/rooms/power_levels.h"

namespace ostrel::matrix {

namespace {

constexpr qint64 kModeratorLevel = 50;
constexpr qint64 kAdministratorLevel = 100;
constexpr int kFirstVersionWithPrivilegedCreators = 12;

/// Old room versions allow a level to be written as a text.
qint64 levelOr(JsonView value, qint64 fallback) {
    // The text "50" gives 50, while a text that is no number gives the fallback.
    if (!value.isString()) return value.toInt(fallback);
    bool isNumber = false;
    const qint64 level = value.toString().toLongLong(&isNumber);
    return isNumber ? level : fallback;
}

}  // namespace

PowerLevels::PowerLevels(EventPtr powerLevels, EventPtr create)
    : _powerLevels(std::move(powerLevels)), _create(std::move(create)) {}

qint64 PowerLevels::levelOf(const UserId& user) const {
    // Comes before the lookup, so an entry under "users" cannot lower a privileged creator.
    if (isPrivilegedCreator(user)) return kCreatorPowerLevel;
    // With no power-levels event, the creator has 100 and everyone else 0.
    if (!_powerLevels) return _create && _create->sender == user ? kAdministratorLevel : 0;
    // The user's own entry counts first, then "users_default", then 0.
    return levelOr(content()["users"][user.toString()], levelOr(content()["users_default"], 0));
}

qint64 PowerLevels::toSendEvent(const QString& type) const {
    return levelOr(content()["events"][type], levelOr(content()["events_default"], 0));
}

qint64 PowerLevels::toSendState(const QString& type) const {
    // Without a power-levels event anyone who has joined may send state. An event that merely
    // lacks "state_default" requires 50 instead.
    if (!_powerLevels) return 0;
    return levelOr(content()["events"][type], levelOr(content()["state_default"], kModeratorLevel));
}

qint64 PowerLevels::toInvite() const {
    return levelOr(content()["invite"], 0);
}

qint64 PowerLevels::toKick() const {
    return levelOr(content()["kick"], kModeratorLevel);
}

qint64 PowerLevels::toBan() const {
    return levelOr(content()["ban"], kModeratorLevel);
}

qint64 PowerLevels::toRedact() const {
    return levelOr(content()["redact"], kModeratorLevel);
}

qint64 PowerLevels::toNotify(const QString& kind) const {
    return levelOr(content()["notifications"][kind], kModeratorLevel);
}

JsonView PowerLevels::content() const {
    // The empty view lets the callers' lookups end in their fallbacks: without an event, inviting
    // takes 0 and kicking 50.
    return _powerLevels ? _powerLevels->content.view() : JsonView();
}

bool PowerLevels::isPrivilegedCreator(const UserId& user) const {
    // A version that is no number converts to 0 and so has no privileged creators.
    if (!_create || _create->content["room_version"].toString().toInt() < kFirstVersionWithPrivilegedCreators)
        return false;
    return _create->sender == user ||
           _create->content["additional_creators"].toStringList().contains(user.toString());
}

// `_level` is computed from `_levels` and `_user`, so both must stay declared before it in the
// class.
Permissions::Permissions(PowerLevels levels, UserId user, Membership membership)
    : _levels(std::move(levels)),
      _user(std::move(user)),
      _level(_levels.levelOf(_user)),
      _joined(membership == Membership::join) {}

bool Permissions::canSendEvent(const QString& type) const {
    return reaches(_levels.toSendEvent(type));
}

bool Permissions::canSendState(const QString& type) const {
    return reaches(_levels.toSendState(type));
}

bool Permissions::canInvite() const {
    return reaches(_levels.toInvite());
}

bool Permissions::canKick(const Member& member) const {
    // Someone invited or knocking can be kicked as well, which withdraws the invitation or rejects
    // the knock.
    const bool isPresent = member.membership != Membership::leave && member.membership != Membership::ban;
    return isPresent && reaches(_levels.toKick()) && outranks(member);
}

bool Permissions::canBan() const {
    return reaches(_levels.toBan());
}

bool Permissions::canBan(const Member& member) const {
    return canBan() && outranks(member);
}

bool Permissions::canChangePowerLevel(const Member& member) const {
    // Nobody outranks themselves, hence the separate test for the own id. Between two users at 50,
    // neither can change the other.
    return canSendState(event_type::kPowerLevels) && (outranks(member) || member.id == _user);
}

bool Permissions::canRedact(const Event& event) const {
    // Own events need just the level for sending a redaction; those of others need the redact
    // level on top.
    return canSendEvent(event_type::kRedaction) && (event.sender == _user || reaches(_levels.toRedact()));
}

}  // namespace ostrel::matrix
