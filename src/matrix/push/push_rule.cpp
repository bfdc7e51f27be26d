/*
 * Decides whether an event notifies, and with which highlight and sound, by the account's push
 * rules. PushRuleSet::fromContent() parses the rules into one list per kind; evaluate() goes
 * through the kinds in the order of kKinds and takes the actions of the first rule that applies.
 * applies() tests a rule by its kind and holds() a single condition, and both leave text patterns
 * to matches(). What cannot be understood, such as an unknown kind of condition, makes its rule
 * not apply.
 */
#include "matrix/push/push_rule.h"

#include <algorithm>
#include <vector>

#include <QRegularExpression>

namespace ostrel::matrix {

namespace {

// The order of precedence: evaluate() stops at the first rule that applies, so an override rule
// beats all others.
constexpr std::array kKinds = {PushRuleKind::override, PushRuleKind::content, PushRuleKind::room,
                               PushRuleKind::sender, PushRuleKind::underride};

enum class Extent { wholeText, words };
enum class Wildcards { off, on };

bool isWordCharacter(QChar character) {
    return character.isLetterOrNumber() || character == u'_';
}

/// Follows all ways through the pattern at once, so that no pattern and no message can make it slow.
bool matches(const QString& rawPattern, const QString& rawText, Extent extent,
             Wildcards wildcards = Wildcards::on) {
    // Folded before anything is measured, since the positions below refer to the folded text.
    const QString pattern = rawPattern.toCaseFolded();
    const QString text = rawText.toCaseFolded();
    const auto isWildcard = [&](qsizetype at, char16_t which) {
        return wildcards == Wildcards::on && pattern[at] == which;
    };
    // A word starts or ends where at least one neighbour is not a word character. Between "t" and
    // "s" in "cats" there is no boundary, so "cat" is not found there.
    const auto isBoundary = [&](qsizetype at) {
        if (at == 0 || at == text.size()) return true;
        return !isWordCharacter(text[at - 1]) || !isWordCharacter(text[at]);
    };

    // reached[n] is set when the first n characters of the pattern match a stretch of text that
    // ends at the current position.
    std::vector<char> reached(pattern.size() + 1);  // by how much of the pattern is matched
    for (qsizetype at = 0;; ++at) {
        // A whole-text match can start just at 0, a word match at each boundary. In "a cat" the
        // pattern "cat" starts afresh at position 2.
        if (at == 0 || (extent == Extent::words && isBoundary(at))) reached[0] = true;
        // A star may match nothing, so the state passes over it without using a character. Going
        // forwards lets it pass several stars in a row.
        for (qsizetype step = 0; step < pattern.size(); ++step) {
            if (reached[step] && isWildcard(step, u'*')) reached[step + 1] = true;
        }
        if (at == text.size()) return reached.back();
        // The match ends before the end of the text, which is enough for words if a boundary
        // follows.
        if (reached.back() && extent == Extent::words && isBoundary(at)) return true;

        // A complete match has no place for another character. With a star at the pattern's end,
        // the loop above sets it again.
        reached.back() = false;
        // Going backwards keeps one character of the text from being used twice, as a state moved
        // to step + 1 is not visited again in this round.
        for (qsizetype step = pattern.size() - 1; step >= 0; --step) {
            // The state before a star stays set, which lets the star take this character and later
            // ones.
            if (!reached[step] || isWildcard(step, u'*')) continue;
            reached[step] = false;
            if (isWildcard(step, u'?') || pattern[step] == text[at]) reached[step + 1] = true;
        }
    }
}

/// `path` is keys joined by dots, in which a backslash escapes a dot or a backslash.
JsonView property(JsonView value, const QString& path) {
    QString key;
    for (qsizetype at = 0; at < path.size(); ++at) {
        // In "content.m\.relates_to.rel_type" the escaped dot stays in its key, so the keys are
        // "content", "m.relates_to" and "rel_type". A backslash before another character is an
        // ordinary one.
        const bool escapes =
            path[at] == u'\\' && at + 1 < path.size() && (path[at + 1] == u'.' || path[at + 1] == u'\\');
        if (path[at] == u'.') {
            value = value[std::exchange(key, {})];
        } else {
            key += path[escapes ? ++at : at];
        }
    }
    return value[key];
}

bool memberCountIs(const QString& requirement, int count) {
    // At most nine digits, so the number fits an int. Without a comparison sign the count must be
    // equal.
    static const QRegularExpression kForm(QStringLiteral(R"(\A(==|<=|>=|<|>)?([0-9]{1,9})\z)"));
    const QRegularExpressionMatch match = kForm.match(requirement);
    if (!match.hasMatch()) return false;
    const QString comparison = match.captured(1);
    const int bound = match.captured(2).toInt();
    if (count == bound) return comparison != u"<" && comparison != u">";
    // The counts differ here, so "==" and a bare number fail, as they start with neither sign. For
    // "<=2", a count of 1 looks for "<" and holds, while 3 looks for ">" and does not.
    return comparison.startsWith(count < bound ? u'<' : u'>');
}

bool holds(JsonView condition, JsonView event, const PushContext& context) {
    const std::string_view kind = condition["kind"].utf8();
    const QString key = condition["key"].toString();
    const JsonView value = property(event, key);

    if (kind == "event_match") {
        // The text of a message is searched for words; other properties must match from start to
        // end.
        const Extent extent = key == u"content.body" ? Extent::words : Extent::wholeText;
        return value.isString() && condition["pattern"].isString() &&
               matches(condition["pattern"].toString(), value.toString(), extent);
    }
    // An absent property never holds, whatever the condition's "value" is.
    if (kind == "event_property_is") return value.exists() && value == condition["value"];
    if (kind == "event_property_contains") {
        return std::ranges::any_of(value.elements(),
                                   [&](JsonView element) { return element == condition["value"]; });
    }
    if (kind == "contains_display_name") {
        // An empty name would be found in each message, as an empty pattern matches at once.
        // Wildcards are off so that a "*" in a name stands for itself.
        return !context.ownDisplayName.isEmpty() &&
               matches(context.ownDisplayName, event["content"]["body"].toString(), Extent::words,
                       Wildcards::off);
    }
    if (kind == "room_member_count") return memberCountIs(condition["is"].toString(), context.memberCount);
    if (kind == "sender_notification_permission") {
        return context.powerLevels.levelOf(UserId(event["sender"].toString())) >=
               context.powerLevels.toNotify(key);
    }
    return false;
}

/// These guess mentions from the text, and step back for an event that says whom it mentions.
bool isLegacyMentionRule(const PushRule& rule) {
    return rule.id == u".m.rule.contains_display_name" || rule.id == u".m.rule.contains_user_name" ||
           rule.id == u".m.rule.roomnotif";
}

bool applies(PushRuleKind kind, const PushRule& rule, JsonView event, const PushContext& context) {
    // The presence of "m.mentions" is what counts, not whether it names this user.
    if (!rule.enabled || (isLegacyMentionRule(rule) && event["content"]["m.mentions"].exists())) return false;
    switch (kind) {
        case PushRuleKind::content:
            // An empty pattern would match each message, so such a rule never applies.
            return !rule.pattern.isEmpty() &&
                   matches(rule.pattern, event["content"]["body"].toString(), Extent::words);
        case PushRuleKind::room: return rule.id == event["room_id"].toString();
        case PushRuleKind::sender: return rule.id == event["sender"].toString();
        case PushRuleKind::override:
        case PushRuleKind::underride: break;
    }
    // Without conditions this is true, so an enabled override or underride rule with an empty list
    // applies to each event that reaches it.
    return std::ranges::all_of(rule.conditions.view().elements(),
                               [&](JsonView condition) { return holds(condition, event, context); });
}

}  // namespace

QString toString(PushRuleKind kind) {
    // Indexed by the enumerator's value, so the names must stand in the order in which
    // PushRuleKind declares its kinds.
    static constexpr std::array kNames = {"override", "content", "room", "sender", "underride"};
    return QString::fromLatin1(kNames[static_cast<size_t>(kind)]);
}

PushDecision PushDecision::fromActions(JsonView actions) {
    PushDecision decision;
    for (const JsonView action : actions.elements()) {
        const std::string_view tweak = action["set_tweak"].utf8();
        if (action.utf8() == "notify") decision.notify = true;
        // A highlight without a "value" means true. If a tweak occurs twice, the later one wins.
        if (tweak == "highlight") decision.highlight = action["value"].toBool(true);
        if (tweak == "sound") decision.sound = action["value"].toString();
    }
    return decision;
}

PushRuleSet PushRuleSet::fromContent(JsonView content) {
    PushRuleSet set;
    for (const PushRuleKind kind : kKinds) {
        for (const JsonView json : content["global"][toString(kind)].elements()) {
            // Without an ID a rule could not be found or matched to a room or sender, so it is
            // dropped while the rest are kept.
            if (!json["rule_id"].isString()) continue;
            PushRule rule{.id = json["rule_id"].toString(),
                          .enabled = json["enabled"].toBool(true),
                          .isDefault = json["default"].toBool(),
                          .pattern = json["pattern"].toString()};
            if (json["actions"].isArray()) rule.actions = json["actions"];
            if (json["conditions"].isArray()) rule.conditions = json["conditions"];
            set._rules[static_cast<size_t>(kind)].append(std::move(rule));
        }
    }
    return set;
}

// The result points into this set, so it must not outlive it; null when there is no such rule.
const PushRule* PushRuleSet::find(PushRuleKind kind, const QString& id) const {
    const auto found = std::ranges::find(rules(kind), id, &PushRule::id);
    return found != rules(kind).end() ? &*found : nullptr;
}

PushDecision PushRuleSet::evaluate(const Event& event, const PushContext& context) const {
    // One's own events never notify, whatever the rules say.
    if (event.sender == context.ownUserId) return {};
    Json json = event.toJson();
    // The reason why it could not be decrypted is not what anybody wrote.
    if (event.isUndecryptable() && event.encryptedContent) json.set("content", *event.encryptedContent);

    for (const PushRuleKind kind : kKinds) {
        for (const PushRule& rule : rules(kind)) {
            // The search ends here even if the actions are empty, which is how a rule silences an
            // event that a later one would announce.
            if (applies(kind, rule, json, context)) return PushDecision::fromActions(rule.actions);
        }
    }
    return {};
}

}  // namespace ostrel::matrix
