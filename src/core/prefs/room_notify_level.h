#pragma once

#include "core/l10n/catalogue.h"
#include "core/prefs/choice_ids.h"

namespace ostrel {

namespace matrix {
enum class PushRuleState;
}

/// How loudly a room notifies, loudest first. The server's push rules know three states; the rest is told
/// apart by `LevelMarkers`.
enum class RoomNotifyLevel {
    /// Breaks through Do Not Disturb.
    alarm,
    all,
    /// Notifies without sound.
    silent,
    mentions,
    muted,
    /// Muted, and hidden from the room list.
    ghost,
};
template <>
inline constexpr std::array kChoiceIds<RoomNotifyLevel> = {"alarm",    "all",   "silent",
                                                           "mentions", "muted", "ghost"};
template <>
inline constexpr auto kFallbackChoice<RoomNotifyLevel> = RoomNotifyLevel::all;

/// What the room's push rules say at `level`.
matrix::PushRuleState pushRuleState(RoomNotifyLevel level);

/// Whether a favourite at `level` may break through Do Not Disturb.
constexpr bool canBeRescuedByFavourite(RoomNotifyLevel level) {
    return level != RoomNotifyLevel::muted && level != RoomNotifyLevel::ghost;
}

QString notifyLevelLabel(RoomNotifyLevel level, Strings strings);
QString notifyLevelDescription(RoomNotifyLevel level, Strings strings);
/// What the user is told after choosing `level`.
QString notifyLevelConfirmation(RoomNotifyLevel level, Strings strings);
QString iconOf(RoomNotifyLevel level);

}  // namespace ostrel
