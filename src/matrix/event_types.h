/*
 * Keeps the protocol's names for events, messages, relations and room tags in one place, so that
 * code reading events and code writing them share one spelling. The constants are views of string
 * literals: they own nothing and stay valid for the whole run, but turning one into a `QString`
 * makes a new string. Event parsing therefore converts the common types once and shares the
 * result. The names are compared letter by letter, so a changed one still compiles and simply
 * stops matching.
 */
#pragma once

#include <array>

#include <QString>

/// The "type" of room events and account data.
namespace ostrel::matrix::event_type {

inline constexpr QLatin1StringView kMessage{"m.room.message"};
// An event keeps this type when its decryption fails; `kBadEncrypted` as its "msgtype" then tells
// it from one not yet tried.
inline constexpr QLatin1StringView kEncrypted{"m.room.encrypted"};
// A sticker is a type of its own, and `Event::messageType` returns this name for it without
// looking at "msgtype".
inline constexpr QLatin1StringView kSticker{"m.sticker"};
inline constexpr QLatin1StringView kReaction{"m.reaction"};
// Parsing fills `Event::redacts` for this type alone.
inline constexpr QLatin1StringView kRedaction{"m.room.redaction"};
inline constexpr QLatin1StringView kPollStart{"m.poll.start"};
inline constexpr QLatin1StringView kPollResponse{"m.poll.response"};
inline constexpr QLatin1StringView kPollEnd{"m.poll.end"};
// The unstable names of the poll events. They are different strings from the stable ones, so code
// that handles polls has to test for both.
inline constexpr QLatin1StringView kLegacyPollStart{"org.matrix.msc3381.poll.start"};
inline constexpr QLatin1StringView kLegacyPollResponse{"org.matrix.msc3381.poll.response"};
inline constexpr QLatin1StringView kLegacyPollEnd{"org.matrix.msc3381.poll.end"};

inline constexpr QLatin1StringView kCreate{"m.room.create"};
// The state key is the user whose membership it is, which differs from the sender in an invite or
// a kick.
inline constexpr QLatin1StringView kMember{"m.room.member"};
inline constexpr QLatin1StringView kName{"m.room.name"};
inline constexpr QLatin1StringView kTopic{"m.room.topic"};
inline constexpr QLatin1StringView kAvatar{"m.room.avatar"};
inline constexpr QLatin1StringView kCanonicalAlias{"m.room.canonical_alias"};
inline constexpr QLatin1StringView kEncryption{"m.room.encryption"};
inline constexpr QLatin1StringView kPowerLevels{"m.room.power_levels"};
inline constexpr QLatin1StringView kJoinRules{"m.room.join_rules"};
inline constexpr QLatin1StringView kHistoryVisibility{"m.room.history_visibility"};
inline constexpr QLatin1StringView kPinnedEvents{"m.room.pinned_events"};
inline constexpr QLatin1StringView kTombstone{"m.room.tombstone"};
inline constexpr QLatin1StringView kSpaceChild{"m.space.child"};
inline constexpr QLatin1StringView kSpaceParent{"m.space.parent"};
inline constexpr QLatin1StringView kCallMember{"org.matrix.msc3401.call.member"};
/// The state types in which a bridge describes a room.
inline constexpr std::array kBridgeStates = {QLatin1StringView("m.bridge"),
                                             QLatin1StringView("uk.half-shot.bridge")};

// From here on the names belong to account data, which is private to the user and not part of a
// room's timeline.
inline constexpr QLatin1StringView kDirect{"m.direct"};
inline constexpr QLatin1StringView kIgnoredUsers{"m.ignored_user_list"};
inline constexpr QLatin1StringView kPushRules{"m.push_rules"};
inline constexpr QLatin1StringView kTag{"m.tag"};
inline constexpr QLatin1StringView kFullyRead{"m.fully_read"};
inline constexpr QLatin1StringView kMarkedUnread{"m.marked_unread"};

}  // namespace ostrel::matrix::event_type

/// The "msgtype" of messages.
namespace ostrel::matrix::message_type {

// Also what `Event::messageType` falls back to when the content has no "msgtype".
inline constexpr QLatin1StringView kText{"m.text"};
inline constexpr QLatin1StringView kNotice{"m.notice"};
inline constexpr QLatin1StringView kEmote{"m.emote"};
inline constexpr QLatin1StringView kImage{"m.image"};
inline constexpr QLatin1StringView kVideo{"m.video"};
inline constexpr QLatin1StringView kAudio{"m.audio"};
inline constexpr QLatin1StringView kFile{"m.file"};
inline constexpr QLatin1StringView kLocation{"m.location"};
/// Never on the wire: marks an event that could not be decrypted.
inline constexpr QLatin1StringView kBadEncrypted{"m.bad.encrypted"};

}  // namespace ostrel::matrix::message_type

/// The "rel_type" of "m.relates_to".
namespace ostrel::matrix::relation_type {

// Marks an edit: the event it points to is the one whose content is replaced.
inline constexpr QLatin1StringView kReplace{"m.replace"};
// The relation that reactions use.
inline constexpr QLatin1StringView kAnnotation{"m.annotation"};
inline constexpr QLatin1StringView kThread{"m.thread"};
inline constexpr QLatin1StringView kReference{"m.reference"};

}  // namespace ostrel::matrix::relation_type

/// The room tags that the protocol defines.
namespace ostrel::matrix::room_tag {

inline constexpr QLatin1StringView kFavourite{"m.favourite"};
inline constexpr QLatin1StringView kLowPriority{"m.lowpriority"};

}  // namespace ostrel::matrix::room_tag
