#pragma once

#include <QList>
#include <QUrl>

#include "core/l10n/catalogue.h"
#include "matrix/forward.h"
#include "matrix/rooms/member.h"

namespace ostrel {

/// One joined or invited member of a room, as the member list shows them.
struct MemberInfo {
    matrix::UserId userId;
    QString displayName;  ///< Never empty: the user id stands in.
    qint64 powerLevel = 0;
    bool invited = false;
    QUrl avatarUrl;
    matrix::Membership membership = matrix::Membership::join;

    bool operator==(const MemberInfo&) const = default;
};

/// In the order of the list. Banned members are shown only to those who may lift the ban.
enum class MemberSection { admins, moderators, members, invited, banned };

struct MemberGroup {
    MemberSection section;
    QList<MemberInfo> members;

    bool operator==(const MemberGroup&) const = default;
};

MemberInfo memberInfoFromUser(const matrix::Member& member, qint64 powerLevel);
/// The members of `room` whose levels come from its power levels.
QList<MemberInfo> memberInfosOf(const matrix::Room& room, const QList<matrix::Member>& members);

MemberSection sectionOf(const MemberInfo& member);
/// Higher levels first, then by name without regard to case, then by id.
QList<MemberInfo> sortMembers(QList<MemberInfo> members);
/// Matches the name or the id, ignoring case and outer blanks; an empty query matches everybody.
bool memberMatchesQuery(const MemberInfo& member, const QString& query);
/// The members that match, in their sections and in the order given (that of `sortMembers`); sections without
/// members are left out.
QList<MemberGroup> groupMembers(const QList<MemberInfo>& members, const QString& query);

/// "Owner", "Admin", "Moderator", "Power 20", or empty for level 0 and below.
QString powerLevelLabel(qint64 level, Strings strings = Strings::current());
/// The label, or "Member" where there is none.
QString roleName(qint64 level, Strings strings = Strings::current());
/// "Moderator (Power 50)".
QString roleWithLevel(qint64 level, Strings strings = Strings::current());
QString sectionLabel(MemberSection section, Strings strings = Strings::current());

}  // namespace ostrel
