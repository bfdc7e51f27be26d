#pragma once

#include "core/l10n/catalogue.h"

namespace ostrel {

/// The values of "m.room.history_visibility" that can be chosen, in the order offered.
inline const QStringList kHistoryVisibilities = {"invited", "joined", "shared", "world_readable"};
/// The values of "m.room.join_rules" that can be chosen, in the order offered.
inline const QStringList kJoinRules = {"invite", "knock", "public"};

/// "Unknown" for anything else.
QString historyVisibilityLabel(const QString& visibility, Strings strings = Strings::current());
QString joinRuleLabel(const QString& rule, Strings strings = Strings::current());
QString historyVisibilityIcon(const QString& visibility);
QString joinRuleIcon(const QString& rule);

/// Whether a topic is long enough to be folded behind "Show more".
bool isLongTopic(const QString& topic);

}  // namespace ostrel
