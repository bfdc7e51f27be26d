/*
 * Prepares a room's members for display: it combines each with a power level, sorts them, splits
 * them into sections and names their roles. `memberInfosOf` delivers a sorted list, and
 * `groupMembers` filters and splits that list without sorting again, so its input must already be
 * in order. The section and the role label share the same two level limits, which keeps headings
 * and labels in step. The functions hold no state and can be called again for every query.
 */
#include "features/room_details/member_list.h"

#include <algorithm>

#include "core/matrix/display_names.h"
#include "features/room_details/room_details_strings.h"
#include "matrix/rooms/power_levels.h"
#include "matrix/rooms/room.h"

namespace ostrel {
namespace {

constexpr qint64 kAdminLevel = 100;
constexpr qint64 kModeratorLevel = 50;

}  // namespace

MemberInfo memberInfoFromUser(const matrix::Member& member, qint64 powerLevel) {
    return {.userId = member.id,
            .displayName = userDisplayName(member),
            .powerLevel = powerLevel,
            .invited = member.membership == matrix::Membership::invite,
            .avatarUrl = member.avatarUrl,
            .membership = member.membership};
}

QList<MemberInfo> memberInfosOf(const matrix::Room& room, const QList<matrix::Member>& members) {
    // Fetched once for the whole list, then asked for each member.
    const matrix::PowerLevels levels = room.powerLevels();
    QList<MemberInfo> infos;
    infos.reserve(members.size());
    for (const matrix::Member& member : members)
        infos.append(memberInfoFromUser(member, levels.levelOf(member.id)));
    return sortMembers(std::move(infos));
}

// Membership outranks the level: somebody invited with level 100 is listed under invited, not
// under admins. Among the rest, 100 and above are admins, 50 to 99 moderators, and everything
// lower, negative levels included, plain members.
MemberSection sectionOf(const MemberInfo& member) {
    if (member.membership == matrix::Membership::ban) return MemberSection::banned;
    if (member.invited) return MemberSection::invited;
    if (member.powerLevel >= kAdminLevel) return MemberSection::admins;
    if (member.powerLevel >= kModeratorLevel) return MemberSection::moderators;
    return MemberSection::members;
}

QList<MemberInfo> sortMembers(QList<MemberInfo> members) {
    // Lowering every name once keeps a sort of thousands of members quick.
    QList<std::pair<QString, MemberInfo>> keyed;
    keyed.reserve(members.size());
    for (MemberInfo& member : members) keyed.append({member.displayName.toLower(), std::move(member)});
    std::ranges::sort(keyed, [](const auto& a, const auto& b) {
        if (a.second.powerLevel != b.second.powerLevel) return a.second.powerLevel > b.second.powerLevel;
        // The keys are already lowered, so an exact comparison is enough to ignore case.
        if (const int names = QString::compare(a.first, b.first, Qt::CaseSensitive)) return names < 0;
        // "Anna" and "anna" tie on the name at equal levels. The id settles it, so the order does
        // not change between runs, which `std::ranges::sort` alone would not promise for equal
        // entries.
        return a.second.userId.toString() < b.second.userId.toString();
    });
    members.clear();
    for (auto& entry : keyed) members.append(std::move(entry.second));
    return members;
}

namespace {

bool containsNeedle(const MemberInfo& member, const QString& needle) {
    // An empty needle accepts everybody. The needle must come trimmed, as both callers do.
    return needle.isEmpty() || member.displayName.contains(needle, Qt::CaseInsensitive) ||
           member.userId.toString().contains(needle, Qt::CaseInsensitive);
}

}  // namespace

bool memberMatchesQuery(const MemberInfo& member, const QString& query) {
    return containsNeedle(member, query.trimmed());
}

QList<MemberGroup> groupMembers(const QList<MemberInfo>& members, const QString& query) {
    constexpr std::array kOrder = {MemberSection::admins, MemberSection::moderators, MemberSection::members,
                                   MemberSection::invited, MemberSection::banned};
    // Indexed by the numeric value of the section, so `kOrder` must name every enumerator: its
    // length sets the size of this array, and a section missing there could land outside it.
    std::array<QList<MemberInfo>, kOrder.size()> sections;
    // Once per keystroke over thousands of members: the list comes sorted, and the query is trimmed once.
    const QString needle = query.trimmed();
    for (const MemberInfo& member : members) {
        // Appending keeps the incoming order within each section.
        if (containsNeedle(member, needle)) sections[static_cast<size_t>(sectionOf(member))].append(member);
    }
    QList<MemberGroup> groups;
    for (const MemberSection section : kOrder) {
        QList<MemberInfo>& list = sections[static_cast<size_t>(section)];
        if (!list.isEmpty()) groups.append({section, std::move(list)});
    }
    return groups;
}

QString powerLevelLabel(qint64 level, Strings strings) {
    const RoomDetailsStrings texts(strings);
    // Tested from the top down, and the first limit reached gives the label: 75 is a moderator, 20
    // becomes "Power 20", and 0 or -5 has no label.
    if (level >= matrix::kCreatorPowerLevel) return texts.owner();
    if (level >= kAdminLevel) return texts.admin();
    if (level >= kModeratorLevel) return texts.moderator();
    if (level <= 0) return {};
    return texts.power(QString::number(level));
}

QString roleName(qint64 level, Strings strings) {
    const QString label = powerLevelLabel(level, strings);
    return label.isEmpty() ? RoomDetailsStrings(strings).member() : label;
}

QString roleWithLevel(qint64 level, Strings strings) {
    // The number is added even to named roles, so 50 and 75 stay distinguishable although both are
    // moderators.
    return roleName(level, strings) + " (" + RoomDetailsStrings(strings).power(QString::number(level)) + ')';
}

QString sectionLabel(MemberSection section, Strings strings) {
    const RoomDetailsStrings texts(strings);
    switch (section) {
        case MemberSection::admins: return texts.admins();
        case MemberSection::moderators: return texts.moderators();
        case MemberSection::members: return texts.members();
        case MemberSection::invited: return texts.invited();
        case MemberSection::banned: return texts.banned();
    }
    // Reached just for a value outside the enumeration.
    return {};
}

}  // namespace ostrel
