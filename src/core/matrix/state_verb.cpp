/*
 * Turns a room's state event into a sentence. The event type picks the verb, and for members, pins
 * and power levels the new content is also compared with the previous one. The verb then selects a
 * text, which is filled with a shortened list of names. An event without a verb gets a general
 * sentence.
 */
#include "core/matrix/state_verb.h"

#include <algorithm>

#include "core/matrix/state_chip_strings.h"
#include "matrix/event_types.h"

namespace ostrel {
namespace {

bool hasEntryMissingFrom(const QStringList& entries, const QStringList& others) {
    return std::ranges::any_of(entries, [&](const QString& entry) { return !others.contains(entry); });
}

// Additions are tested first, so replacing pin A by pin B counts as messagePinned. A mere change
// of order gives no verb.
std::optional<StateVerb> pinVerb(JsonView content, JsonView previous) {
    const QStringList now = content["pinned"].toStringList();
    const QStringList before = previous["pinned"].toStringList();
    if (hasEntryMissingFrom(now, before)) return StateVerb::messagePinned;
    if (hasEntryMissingFrom(before, now)) return StateVerb::messageUnpinned;
    return std::nullopt;
}

std::optional<StateVerb> powerVerb(JsonView content, JsonView previous) {
    const JsonView now = content["users"];
    const JsonView before = previous["users"];
    // Both sides must be objects, so the first power levels of a room give no verb, nor does a
    // change outside "users".
    if (now.isObject() && before.isObject() && now != before) return StateVerb::permissionsChanged;
    return std::nullopt;
}

// Setting, changing and removing a value all count as a change. If neither field differs, as when
// a join is merely repeated, there is no verb.
std::optional<StateVerb> profileVerb(JsonView content, JsonView previous) {
    const bool name = content["displayname"].asString() != previous["displayname"].asString();
    const bool picture = content["avatar_url"].asString() != previous["avatar_url"].asString();
    if (name) return picture ? StateVerb::nameAndPictureChanged : StateVerb::nameChanged;
    if (picture) return StateVerb::pictureChanged;
    return std::nullopt;
}

// The new membership decides, except for "join" and "leave", where the previous one matters too. A
// "leave" after "invite" is a rejection if the invited user sent it and a withdrawal otherwise;
// after "ban" it is an unban, whoever sent it; after "join" it is left or removed.
std::optional<StateVerb> memberVerb(JsonView content, JsonView previous, bool bySubject) {
    const std::string_view now = content["membership"].utf8();
    const std::string_view before = previous["membership"].utf8();
    if (now == "join") return before == "join" ? profileVerb(content, previous) : StateVerb::joined;
    if (now == "invite") return StateVerb::invited;
    if (now == "ban") return StateVerb::banned;
    if (now == "knock") return StateVerb::knocked;
    if (now != "leave") return std::nullopt;
    if (before == "invite") return bySubject ? StateVerb::invitationRejected : StateVerb::inviteWithdrawn;
    if (before == "ban") return StateVerb::unbanned;
    return bySubject ? StateVerb::left : StateVerb::removed;
}

// Gives a pointer to the member of StateChipStrings that words the verb. The return type is
// deduced, so all of these members must have the same signature.
auto sentenceOf(StateVerb verb) {
    switch (verb) {
        case StateVerb::roomNameChanged: return &StateChipStrings::roomNameChanged;
        case StateVerb::roomTopicChanged: return &StateChipStrings::roomTopicChanged;
        case StateVerb::roomAvatarChanged: return &StateChipStrings::roomAvatarChanged;
        case StateVerb::encryptionTurnedOn: return &StateChipStrings::encryptionTurnedOn;
        case StateVerb::roomUpgraded: return &StateChipStrings::roomUpgraded;
        case StateVerb::joined: return &StateChipStrings::joined;
        case StateVerb::nameAndPictureChanged: return &StateChipStrings::nameAndPictureChanged;
        case StateVerb::nameChanged: return &StateChipStrings::nameChanged;
        case StateVerb::pictureChanged: return &StateChipStrings::pictureChanged;
        case StateVerb::invitationRejected: return &StateChipStrings::invitationRejected;
        case StateVerb::inviteWithdrawn: return &StateChipStrings::inviteWithdrawn;
        case StateVerb::unbanned: return &StateChipStrings::unbanned;
        case StateVerb::left: return &StateChipStrings::left;
        case StateVerb::removed: return &StateChipStrings::removed;
        case StateVerb::invited: return &StateChipStrings::invited;
        case StateVerb::banned: return &StateChipStrings::banned;
        case StateVerb::knocked: return &StateChipStrings::knocked;
        case StateVerb::messagePinned: return &StateChipStrings::messagePinned;
        case StateVerb::messageUnpinned: return &StateChipStrings::messageUnpinned;
        case StateVerb::permissionsChanged: return &StateChipStrings::permissionsChanged;
    }
    // A new verb needs its own case above, since getting here is undefined behaviour.
    Q_UNREACHABLE();
}

}  // namespace

std::optional<StateVerb> stateVerbFor(JsonView content, JsonView previous, const matrix::UserId& sender,
                                      const std::optional<QString>& stateKey, const QString& type) {
    using namespace matrix::event_type;
    // The state key of a member event is the user it is about. If it equals the sender, or is
    // absent, the change counts as the user's own doing.
    if (type == kMember) return memberVerb(content, previous, !stateKey || *stateKey == sender.toString());
    if (type == kPinnedEvents) return pinVerb(content, previous);
    if (type == kPowerLevels) return powerVerb(content, previous);
    // From here on the type alone decides, so a name sent again unchanged still reads as changed.
    if (type == kName) return StateVerb::roomNameChanged;
    if (type == kTopic) return StateVerb::roomTopicChanged;
    if (type == kAvatar) return StateVerb::roomAvatarChanged;
    if (type == kEncryption) return StateVerb::encryptionTurnedOn;
    if (type == kTombstone) return StateVerb::roomUpgraded;
    return std::nullopt;
}

QString formatNameList(const QStringList& names, Strings strings) {
    const StateChipStrings texts(strings);
    // An empty list gives the word for "someone".
    if (names.size() <= 1) return names.value(0, texts.someone());
    if (names.size() <= 3) return texts.lastOfNames(names.first(names.size() - 1).join(", "), names.last());
    // This is reached with four names or more, so the number of others is at least 2: five names
    // show two and "3 others".
    return texts.namesAndOthers(names.first(2).join(", "), static_cast<int>(names.size()) - 2);
}

QString stateChip(const QStringList& names, std::optional<StateVerb> verb, Strings strings) {
    const auto sentence = verb ? sentenceOf(*verb) : &StateChipStrings::roomUpdated;
    // The last argument says whether several people are named; an empty list counts as one person,
    // in line with "someone".
    return std::invoke(sentence, StateChipStrings(strings), formatNameList(names, strings), names.size() > 1);
}

}  // namespace ostrel
