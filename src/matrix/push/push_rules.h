#pragma once

#include <optional>

#include <QHash>
#include <QObject>

#include "base/async.h"
#include "matrix/push/push_rule.h"

namespace ostrel::matrix {

class Client;
struct RoomUpdate;

/// Which messages of a room notify.
enum class PushRuleState { notify, mentionsOnly, dontNotify };

/// Reads, writes and applies the account's push rules. After a write, `ruleSet` already reflects it.
class PushRules : public QObject {
    Q_OBJECT

public:
    explicit PushRules(Client& client);

    /// None until the first sync has brought the rules.
    const std::optional<PushRuleSet>& ruleSet() const { return _ruleSet; }
    PushDecision evaluate(const Event& event) const;

    /// Creates or replaces a rule of the user's own.
    Task<> put(PushRuleKind kind, PushRule rule);
    Task<> remove(PushRuleKind kind, QString ruleId);
    Task<> setEnabled(PushRuleKind kind, QString ruleId, bool enabled);
    Task<> setActions(PushRuleKind kind, QString ruleId, Json actions);

    PushRuleState roomState(const RoomId& room) const {
        return _roomStates.value(room, PushRuleState::notify);
    }
    Task<> setRoomState(RoomId room, PushRuleState state);

    /// Emits `notification` for the new events of a sync other than the first.
    void announce(const RoomUpdate& update);

signals:
    void changed();
    /// A new event of someone else that the rules mark as notifying, in a room that has unread notifications.
    /// Never during the first sync.
    void notification(const ostrel::matrix::EventPtr& event);

private:
    Task<> removeIfPresent(PushRuleKind kind, QString ruleId);
    /// Rules from a sync or from our own reading.
    void arrived();
    Detached readAgain();
    void reload();
    /// Reads the rules from the server, as after a write.
    Task<> refresh();

    Client& _client;
    std::optional<PushRuleSet> _ruleSet;
    QHash<RoomId, PushRuleState> _roomStates;
    AsyncMutex _roomStateWrites;
    AsyncMutex _reading;
    /// What the server last answered when asked for the rules; none until then.
    std::optional<Json> _lastRead;
};

}  // namespace ostrel::matrix
