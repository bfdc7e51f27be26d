/*
 * Decides which state and which members of a room stay in memory for a list of rooms, and gives
 * the order in which members of a small room are picked.
 */
#include "matrix/rooms/listed_state.h"

#include <algorithm>
#include <array>

namespace ostrel::matrix {

bool isListedStateType(QStringView type, const QStringList& important) {
    using namespace event_type;
    static constexpr std::array kTypes = {kCreate,         kName,       kTopic,       kAvatar,
                                          kCanonicalAlias, kEncryption, kPowerLevels, kPinnedEvents,
                                          kTombstone,      kSpaceChild, kSpaceParent};
    return std::ranges::any_of(kTypes, [&](QLatin1StringView listed) { return listed == type; }) ||
           important.contains(type);
}

bool isSmallRoom(const RoomSummary& summary) {
    // Missing counts are taken as zero, so a summary without any counts makes a small room.
    return summary.joinedMemberCount.value_or(0) + summary.invitedMemberCount.value_or(0) <= kSmallRoomSize;
}

QList<UserId> listedMembers(const RoomSummary& summary, const EventPtr& lastEvent, const UserId& ownUserId) {
    // May name a user twice, for instance when the sender is also a hero.
    QList<UserId> members = summary.heroes + QList{ownUserId};
    if (lastEvent) {
        members.append(lastEvent->sender);
        // The state key names the user concerned, who differs from the sender in an invitation or
        // a ban.
        if (lastEvent->type == event_type::kMember)
            members.append(UserId(lastEvent->stateKey.value_or(QString())));
    }
    return members;
}

bool isStoredBefore(QStringView left, QStringView right) {
    // UTF-16 puts the surrogates of characters beyond U+FFFF before U+E000 to U+FFFF; UTF-8 does not.
    const auto weight = [](QChar c) { return c.isSurrogate() ? 0x10000 + c.unicode() : int(c.unicode()); };
    // U+10000 begins with the surrogate 0xD800, which weighs 0x1D800 and so comes after U+FFFF, as
    // in UTF-8.
    return std::ranges::lexicographical_compare(left, right, {}, weight, weight);
}

}  // namespace ostrel::matrix
