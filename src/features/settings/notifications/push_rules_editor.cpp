/*
 * Turns switches and keywords into writes to the account's push rules. Each change first checks
 * canSetMaster() or canEdit(), then passes its write to run(), which holds the busy flag until the
 * write ends and reports whether it succeeded. The getters read the rule set and not the requested
 * value, so a refused change shows the old state again.
 */
#include "features/settings/notifications/push_rules_editor.h"

#include "core/overlays/overlays.h"
#include "features/settings/notifications/notification_settings_strings.h"
#include "matrix/push/push_rules.h"

namespace ostrel {
namespace {

using matrix::PushRuleKind;

// The writes belong to the rules and not to the page, so that leaving the page does not stop one halfway.

Task<> writeToggle(matrix::PushRules& rules, QList<ManagedRule> targets, bool on, QString label) {
    // An empty list would make the loop below succeed without writing anything, so it is raised as
    // an error that names the switch.
    if (targets.isEmpty()) throw Error(NotificationSettingsStrings().noRuleToChange(label));
    for (const auto& [kind, rule] : targets) co_await rules.setEnabled(kind, rule.id, on);
}

Task<> writeSound(matrix::PushRules& rules, QList<ManagedRule> targets, bool on) {
    if (targets.isEmpty()) throw Error(NotificationSettingsStrings().noRulesForSound());
    for (const auto& [kind, rule] : targets) {
        // Rules that already match are left alone, which saves requests and keeps a sound other
        // than "default" when sound is turned on.
        if (ruleHasSound(rule) != on) co_await rules.setActions(kind, rule.id, withSound(rule.actions, on));
    }
}

Task<> removeContentRules(matrix::PushRules& rules, QStringList ids) {
    for (const QString& id : ids) co_await rules.remove(PushRuleKind::content, id);
}

}  // namespace

PushRulesEditor::PushRulesEditor(matrix::PushRules& rules, Overlays& overlays)
    : _rules(rules), _overlays(overlays) {
    connect(&rules, &matrix::PushRules::changed, this, &PushRulesEditor::changed);
}

bool PushRulesEditor::isLoaded() const {
    return _rules.ruleSet().has_value();
}

// The master rule mutes while it is enabled, hence the inversion: `on` = true writes enabled =
// false. The check is canSetMaster(), because canEdit() needs the master switch on and would block
// turning it back on.
Detached PushRulesEditor::setMaster(bool on) {
    if (canSetMaster()) co_await run(_rules.setEnabled(PushRuleKind::override, kMasterRuleId, !on));
}

Detached PushRulesEditor::setToggle(PushToggle toggle, bool on) {
    if (canEdit())
        co_await run(
            writeToggle(_rules, rulesOf(toggle, ruleSet()), on, labelOf(toggle, Strings::current())));
}

Detached PushRulesEditor::setSound(bool on) {
    if (canEdit()) co_await run(writeSound(_rules, soundManagedRules(ruleSet()), on));
}

void PushRulesEditor::addKeyword(const QString& typed) {
    const QString keyword = typed.trimmed();
    if (!keyword.isEmpty() && canEdit() && !keywords().contains(keyword)) putKeyword(keyword);
}

Detached PushRulesEditor::putKeyword(QString keyword) {
    const matrix::PushRule rule{.id = keyword, .actions = keywordRuleActions(sound()), .pattern = keyword};
    if (!co_await run(_rules.put(PushRuleKind::content, rule))) emit keywordRefused(keyword);
}

Detached PushRulesEditor::removeKeyword(QString keyword) {
    if (canEdit()) co_await run(removeContentRules(_rules, keywordRuleIds(ruleSet(), keyword)));
}

matrix::PushRuleSet PushRulesEditor::ruleSet() const {
    return _rules.ruleSet().value_or(matrix::PushRuleSet());
}

// Does not test `_busy` itself, so callers must check before they start. Each changed follows its
// flip of the flag, so that bindings read the new value.
Task<bool> PushRulesEditor::run(Task<> write) {
    _busy = true;
    emit changed();
    const bool succeeded = co_await _overlays.runWithFeedback(this, std::move(write));
    _busy = false;
    emit changed();
    co_return succeeded;
}

}  // namespace ostrel
