#pragma once

#include <array>

#include <QList>

#include "matrix/event.h"
#include "matrix/rooms/power_levels.h"

namespace ostrel::matrix {

/// In the order in which rules are tried.
enum class PushRuleKind { override, content, room, sender, underride };

/// The protocol's word for `kind`.
QString toString(PushRuleKind kind);

struct PushRule {
    QString id;
    bool enabled = true;
    bool isDefault = false;
    Json actions = Json::array();
    Json conditions = Json::array();  ///< Of override and underride rules.
    QString pattern;                  ///< Of content rules.

    bool operator==(const PushRule&) const = default;
};

/// What the rules say about one event.
struct PushDecision {
    bool notify = false;
    bool highlight = false;
    /// The value of the sound tweak; empty for none.
    QString sound;

    static PushDecision fromActions(JsonView actions);

    bool operator==(const PushDecision&) const = default;
};

/// What conditions can ask about besides the event.
struct PushContext {
    UserId ownUserId;
    QString ownDisplayName;
    int memberCount = 0;
    PowerLevels powerLevels;
};

/// The account's global push rules.
class PushRuleSet {
public:
    /// Reads the content of "m.push_rules"; rules without an id are skipped.
    static PushRuleSet fromContent(JsonView content);

    const QList<PushRule>& rules(PushRuleKind kind) const { return _rules[static_cast<size_t>(kind)]; }
    /// Null when there is no such rule.
    const PushRule* find(PushRuleKind kind, const QString& id) const;

    /// The actions of the first enabled rule that matches. Own events never notify.
    PushDecision evaluate(const Event& event, const PushContext& context) const;

    bool operator==(const PushRuleSet&) const = default;

private:
    std::array<QList<PushRule>, 5> _rules;
};

}  // namespace ostrel::matrix
