#pragma once

#include "core/l10n/catalogue.h"
#include "matrix/push/push_rule.h"

// What the switches of the notification settings mean in terms of push rules. Before the first sync the rules
// are an empty set.
namespace ostrel {

/// The switches that act on the server's default rules.
enum class PushToggle { directMessages, mentions, invites };

inline const QString kMasterRuleId = QStringLiteral(".m.rule.master");

struct ManagedRule {
    matrix::PushRuleKind kind;
    matrix::PushRule rule;
};

QString labelOf(PushToggle toggle, Strings strings);

/// Those of the toggle's rules that this server has.
QList<ManagedRule> rulesOf(PushToggle toggle, const matrix::PushRuleSet& rules);
/// Off only if the server has rules for it and none of them is enabled.
bool isToggleOn(PushToggle toggle, const matrix::PushRuleSet& rules);

bool isMasterMuted(const matrix::PushRuleSet& rules);

/// Each pattern of the user's own content rules, once.
QStringList keywordsFrom(const matrix::PushRuleSet& rules);
/// Other clients give a keyword's rule any id, and there may be several.
QStringList keywordRuleIds(const matrix::PushRuleSet& rules, const QString& keyword);
Json keywordRuleActions(bool sound);

/// The rules of the toggles, then the user's own content rules.
QList<ManagedRule> soundManagedRules(const matrix::PushRuleSet& rules);
bool isSoundOn(const matrix::PushRuleSet& rules);
bool ruleHasSound(const matrix::PushRule& rule);
bool actionsHaveSound(JsonView actions);
Json withSound(JsonView actions, bool on);

}  // namespace ostrel
