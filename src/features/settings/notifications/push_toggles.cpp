/*
 * Translates between push rules and the switches of the notification settings, without keeping
 * state. The table ties each toggle to server default rules, rulesOf() picks those present in a
 * rule set, and the on/off answers are derived from them. Sound spans the toggles' rules plus the
 * user's own content rules, and is read and rewritten in each rule's list of actions.
 */
#include "features/settings/notifications/push_toggles.h"

#include "features/settings/notifications/notification_settings_strings.h"

namespace ostrel {
namespace {

using matrix::PushRule;
using matrix::PushRuleKind;
using matrix::PushRuleSet;

struct ToggleRule {
    PushToggle toggle;
    PushRuleKind kind;
    QStringView id;
};

// One toggle may cover several rules, and rulesOf() returns them in this order. The kind must
// match the one the server files the rule under, since the lookup uses both kind and id.
constexpr ToggleRule kToggleRules[] = {
    {PushToggle::directMessages, PushRuleKind::underride, u".m.rule.room_one_to_one"},
    {PushToggle::directMessages, PushRuleKind::underride, u".m.rule.encrypted_room_one_to_one"},
    {PushToggle::mentions, PushRuleKind::override, u".m.rule.contains_display_name"},
    {PushToggle::mentions, PushRuleKind::override, u".m.rule.is_user_mention"},
    {PushToggle::invites, PushRuleKind::override, u".m.rule.invite_for_me"},
};

// Default content rules are left out, so they neither appear as keywords nor get changed or
// removed as such.
QList<PushRule> ownContentRules(const PushRuleSet& rules) {
    QList<PushRule> own = rules.rules(PushRuleKind::content);
    own.removeIf([](const PushRule& rule) { return rule.isDefault; });
    return own;
}

bool isSoundTweak(JsonView action) {
    return action["set_tweak"].utf8() == "sound";
}

}  // namespace

QString labelOf(PushToggle toggle, Strings strings) {
    const NotificationSettingsStrings texts(strings);
    switch (toggle) {
        case PushToggle::directMessages: return texts.directMessages();
        case PushToggle::mentions: return texts.mentions();
        case PushToggle::invites: return texts.invites();
    }
    // A new enumerator needs its own case above, as reaching this line is undefined behaviour.
    Q_UNREACHABLE();
}

QList<ManagedRule> rulesOf(PushToggle toggle, const PushRuleSet& rules) {
    QList<ManagedRule> found;
    for (const ToggleRule& candidate : kToggleRules) {
        const PushRule* rule = rules.find(candidate.kind, candidate.id.toString());
        if (rule && candidate.toggle == toggle) found.append({candidate.kind, *rule});
    }
    return found;
}

// One enabled rule is enough. With one of two rules enabled the toggle is on, and turning it off
// then writes to both.
bool isToggleOn(PushToggle toggle, const PushRuleSet& rules) {
    const QList<ManagedRule> found = rulesOf(toggle, rules);
    return found.isEmpty() || std::ranges::any_of(found, &PushRule::enabled, &ManagedRule::rule);
}

// A server without the master rule counts as not muted.
bool isMasterMuted(const PushRuleSet& rules) {
    const PushRule* master = rules.find(PushRuleKind::override, kMasterRuleId);
    return master && master->enabled;
}

QStringList keywordsFrom(const PushRuleSet& rules) {
    QStringList keywords;
    for (const PushRule& rule : ownContentRules(rules)) {
        if (!rule.pattern.isEmpty()) keywords.append(rule.pattern);
    }
    keywords.removeDuplicates();
    return keywords;
}

// Compares patterns and not ids, and returns every match, so that removing a keyword leaves no
// second rule for it behind.
QStringList keywordRuleIds(const PushRuleSet& rules, const QString& keyword) {
    QStringList ids;
    for (const PushRule& rule : ownContentRules(rules)) {
        if (rule.pattern == keyword) ids.append(rule.id);
    }
    return ids;
}

// With sound the result is "notify", the highlight tweak and the sound tweak with the value
// "default"; without it, the first two.
Json keywordRuleActions(bool sound) {
    return withSound(Json::array({"notify", Json::object({{"set_tweak", "highlight"}})}), sound);
}

// No rule occurs twice, since the toggles' table has no rules of the content kind.
QList<ManagedRule> soundManagedRules(const PushRuleSet& rules) {
    QList<ManagedRule> managed = rulesOf(PushToggle::directMessages, rules) +
                                 rulesOf(PushToggle::mentions, rules) + rulesOf(PushToggle::invites, rules);
    for (const PushRule& rule : ownContentRules(rules)) managed.append({PushRuleKind::content, rule});
    return managed;
}

bool isSoundOn(const PushRuleSet& rules) {
    return std::ranges::any_of(soundManagedRules(rules), ruleHasSound, &ManagedRule::rule);
}

bool ruleHasSound(const PushRule& rule) {
    return actionsHaveSound(rule.actions);
}

// A sound tweak whose value is null counts as silent.
bool actionsHaveSound(JsonView actions) {
    return std::ranges::any_of(actions.elements(), [](JsonView action) {
        return isSoundTweak(action) && !action["value"].isNull();
    });
}

// Drops every sound tweak, even one with a null value, before adding at most one, so repeated
// calls do not pile them up. Other actions keep their order: "notify" plus a sound tweak becomes
// just "notify" when `on` is false.
Json withSound(JsonView actions, bool on) {
    Json result = Json::array();
    for (const JsonView action : actions.elements()) {
        if (!isSoundTweak(action)) result.append(action);
    }
    if (on) result.append(Json::object({{"set_tweak", "sound"}, {"value", "default"}}));
    return result;
}

}  // namespace ostrel
