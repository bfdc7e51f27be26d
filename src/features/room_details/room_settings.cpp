/*
 * Translates the Matrix values for history visibility and join rule into labels and icon names,
 * and decides when a topic counts as long. Unrecognised values are no error: the labels fall back
 * to "unknown" and the icons to "public".
 */
#include "features/room_details/room_settings.h"

#include "features/room_details/room_details_strings.h"

namespace ostrel {
namespace {

constexpr qsizetype kShortTopicLength = 120;

}  // namespace

QString historyVisibilityLabel(const QString& visibility, Strings strings) {
    const RoomDetailsStrings texts(strings);
    if (visibility == "invited") return texts.sinceInvited();
    if (visibility == "joined") return texts.sinceJoined();
    if (visibility == "shared") return texts.membersOnly();
    if (visibility == "world_readable") return texts.anyone();
    return texts.unknown();
}

// Recognises more rules than `kJoinRules` offers, since a room can already have one that cannot be
// chosen here, such as "restricted".
QString joinRuleLabel(const QString& rule, Strings strings) {
    const RoomDetailsStrings texts(strings);
    if (rule == "invite") return texts.inviteOnly();
    if (rule == "knock") return texts.askToJoin();
    if (rule == "public") return texts.anyone();
    if (rule == "private") return texts.privateRule();
    if (rule == "restricted") return texts.spaceMembers();
    if (rule == "knock_restricted") return texts.spaceMembersOrAsk();
    return texts.unknown();
}

QString historyVisibilityIcon(const QString& visibility) {
    if (visibility == "invited") return "drafts";
    if (visibility == "joined") return "login";
    if (visibility == "shared") return "group";
    return "public";
}

// The fallback also serves known rules: "restricted" is labelled as space members but gets the
// "public" icon.
QString joinRuleIcon(const QString& rule) {
    if (rule == "invite") return "mail";
    if (rule == "knock") return "door_front";
    return "public";
}

bool isLongTopic(const QString& topic) {
    // Surrounding whitespace does not count. After trimming, 120 UTF-16 units are still short and
    // 121 are long.
    return topic.trimmed().size() > kShortTopicLength;
}

}  // namespace ostrel
