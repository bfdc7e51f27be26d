/*
 * Holds a parsed copy of the account's push rules, answers from it what an event should do, and
 * sends changes to the server. Each successful write is followed by `refresh`, which fetches all
 * rules and hands them to the account data. Rules from there, whether fetched or synced, pass
 * through `arrived`, which decides between `reload` and another fetch. `reload` rebuilds the rule
 * set and the room states together, so the two agree.
 */
#include "matrix/push/push_rules.h"

#include "matrix/account/account_data.h"
#include "matrix/api/api.h"
#include "matrix/client.h"
#include "matrix/log.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_members.h"
#include "matrix/sync/sync_update.h"

namespace ostrel::matrix {

namespace {

// A disabled rule silences nothing, whatever its actions are.
bool silences(const PushRule& rule) {
    return rule.enabled && !PushDecision::fromActions(rule.actions).notify;
}

}  // namespace

PushRules::PushRules(Client& client) : _client(client) {
    connect(&client.accountData(), &AccountData::changed, this, [this](const QString& type) {
        if (type == event_type::kPushRules) arrived();
    });
}

PushDecision PushRules::evaluate(const Event& event) const {
    const Room* room = _client.room(event.roomId);
    // Without rules or a known room the default decision is returned: no notification, no
    // highlight and no sound.
    if (!_ruleSet || !room) return {};
    return _ruleSet->evaluate(event, {.ownUserId = _client.userId(),
                                      .ownDisplayName = room->members().get(_client.userId()).displayName,
                                      .memberCount = room->members().joinedCount(),
                                      .powerLevels = room->powerLevels()});
}

Task<> PushRules::put(PushRuleKind kind, PushRule rule) {
    // The id and the kind travel in the path. `enabled` is not part of the body, which is why a
    // second request may follow below.
    Json body = Json::object({{"actions", rule.actions}});
    if (kind == PushRuleKind::content) body.set("pattern", rule.pattern);
    if (kind == PushRuleKind::override || kind == PushRuleKind::underride)
        body.set("conditions", rule.conditions);
    co_await _client.api().put(Path("v3/pushrules/global/{}/{}", toString(kind), rule.id), body);
    co_await refresh();

    // Replacing a rule leaves it switched as it was.
    const PushRule* stored = _ruleSet ? _ruleSet->find(kind, rule.id) : nullptr;
    // `stored` points into `_ruleSet`, which the next refresh rebuilds, so it must not be used
    // after this call. Example: a rule that was switched off is replaced by one with `enabled`
    // true; the stored one still says false, and the second request switches it on.
    if (stored && stored->enabled != rule.enabled) co_await setEnabled(kind, rule.id, rule.enabled);
}

Task<> PushRules::remove(PushRuleKind kind, QString ruleId) {
    co_await _client.api().remove(Path("v3/pushrules/global/{}/{}", toString(kind), ruleId));
    co_await refresh();
}

Task<> PushRules::setEnabled(PushRuleKind kind, QString ruleId, bool enabled) {
    co_await _client.api().put(Path("v3/pushrules/global/{}/{}/enabled", toString(kind), ruleId),
                               Json::object({{"enabled", enabled}}));
    co_await refresh();
}

Task<> PushRules::setActions(PushRuleKind kind, QString ruleId, Json actions) {
    co_await _client.api().put(Path("v3/pushrules/global/{}/{}/actions", toString(kind), ruleId),
                               Json::object({{"actions", actions}}));
    co_await refresh();
}

Task<> PushRules::setRoomState(RoomId room, PushRuleState state) {
    // Held until the coroutine ends: two overlapping changes could otherwise mix their writes and
    // removals and leave a room with both rules or neither.
    const auto turn = co_await _roomStateWrites.lock();
    const QString id = room.toString();
    // The new rule comes before the old one goes, so that the room is never louder than either state.
    if (state == PushRuleState::mentionsOnly) co_await put(PushRuleKind::room, {.id = id});
    // A room rule applies to the room that its id names, but an override rule applies wherever its
    // conditions hold, so it needs one for the room.
    if (state == PushRuleState::dontNotify) {
        const Json isThisRoom = Json::object({{"kind", "event_match"}, {"key", "room_id"}, {"pattern", id}});
        co_await put(PushRuleKind::override, {.id = id, .conditions = Json::array().append(isThisRoom)});
    }
    // If the write above throws, neither removal runs and the former rule stays in force. For
    // `notify` nothing is written and both removals run.
    if (state != PushRuleState::mentionsOnly) co_await removeIfPresent(PushRuleKind::room, id);
    if (state != PushRuleState::dontNotify) co_await removeIfPresent(PushRuleKind::override, id);
}

Task<> PushRules::removeIfPresent(PushRuleKind kind, QString ruleId) {
    try {
        co_await remove(kind, ruleId);
    } catch (const MatrixError& error) {
        // A rule that is already absent is the wanted result. `remove` throws before its refresh
        // then, so nothing is fetched in this case.
        if (error.code() != u"M_NOT_FOUND") throw;
    }
}

void PushRules::announce(const RoomUpdate& update) {
    // The count belongs to the room, not to single events: with a count of 1 and three new events,
    // each of the three is still judged by the rules.
    if (update.membership() != Membership::join || update.summary->notificationCount == 0) return;
    for (const EventPtr& event : update.timeline) {
        if (!event->isRedacted() && evaluate(*event).notify) emit notification(event);
    }
}

void PushRules::arrived() {
    const JsonView content = _client.accountData().content(event_type::kPushRules);
    // Forgetting the last answer sends this case to `reload`, which then drops the parsed rules.
    if (!content.exists()) _lastRead.reset();
    // The server may have answered a sync before our last write, and the sync then arrives after the write
    // with the rules that it replaced; the server's rules tell that from another device's later change.
    if (_lastRead && content != _lastRead->view()) {
        readAgain();
    } else {
        reload();
    }
}

Detached PushRules::readAgain() {
    try {
        co_await refresh();
    } catch (const std::exception& error) {
        // Falls back on the rules that the account data holds. With `_lastRead` gone, further
        // arrivals are taken as they come until a reading succeeds.
        qCWarning(matrixLog, "reading the push rules failed (%s)", error.what());
        _lastRead.reset();
        reload();
    }
}

void PushRules::reload() {
    const JsonView content = _client.accountData().content(event_type::kPushRules);
    _ruleSet = content.exists() ? std::optional(PushRuleSet::fromContent(content)) : std::nullopt;
    _roomStates.clear();
    if (_ruleSet) {
        // The override pair comes last on purpose: `insert` replaces an earlier value, so a room
        // with both kinds of rule ends as `dontNotify`.
        for (const auto& [kind, state] : {std::pair(PushRuleKind::room, PushRuleState::mentionsOnly),
                                          std::pair(PushRuleKind::override, PushRuleState::dontNotify)}) {
            for (const PushRule& rule : _ruleSet->rules(kind)) {
                if (!rule.isDefault && silences(rule)) _roomStates.insert(RoomId(rule.id), state);
            }
        }
    }
    emit changed();
}

Task<> PushRules::refresh() {
    // One reading at a time, so that an earlier answer never replaces a later one.
    const auto turn = co_await _reading.lock();
    Json rules = co_await _client.api().get(Path("v3/pushrules/"));
    // The session may have ended while the request was under way; its answer must not enter the
    // account data then.
    if (!_client.isLoggedIn()) co_return;
    // Set before `apply`, so that `arrived` finds the content equal to this copy and reloads. In
    // the other order it would take our own answer for a foreign one and fetch again.
    _lastRead = rules;
    _client.accountData().apply({{event_type::kPushRules, std::move(rules)}});
}

}  // namespace ostrel::matrix
