/*
 * Applies events, state, receipts and account data to one stored room and records in `_update`
 * what changed. Events enter through `append` or `fillGap`, which number them and hand them to
 * `insert`; redactions and late decryptions go on through `replace`. Positions order the timeline:
 * `append` counts up from `nextPosition`, `fillGap` counts down from the gap. The summary,
 * `nextPosition` and the last event change in memory only until `finish` saves the room's row, so
 * `finish` has to be the last call.
 */
#include "matrix/store/room_writer.h"

#include <algorithm>

#include "matrix/store/outbox_store.h"
#include "matrix/store/store.h"
#include "matrix/timeline/redaction.h"

namespace ostrel::matrix {

namespace {

/// How far back the last event is looked for.
constexpr int kLastEventSearchDepth = 500;

}  // namespace

const UserId& RoomWriter::ownUserId() const {
    return _room.context().ownUserId;
}

void RoomWriter::clearState() {
    _room.state().clear();
    _room.summary.hasAllMembers = false;
    _room.summary.heroes.clear();
    _room.summary.joinedMemberCount = _room.summary.invitedMemberCount = std::nullopt;
    // State recorded earlier in this update belonged to what was just cleared.
    _update.state.clear();
    _update.replacesState = true;
}

void RoomWriter::setState(IncomingEvent incoming) {
    if (incoming.event.isState())
        storeState(std::make_shared<const Event>(std::move(incoming.event)), incoming.wire);
}

void RoomWriter::setState(EventPtr event, const QByteArray& wire) {
    if (event->isState()) storeState(std::move(event), wire);
}

void RoomWriter::addFetchedMembers(std::vector<IncomingEvent> members, qint64 asOf) {
    for (auto& [event, wire] : members) {
        if (event.type != event_type::kMember || !event.isState()) continue;
        // Storing comes before the move below, which empties `event`. A member that the store
        // turns down is not reported either.
        if (_room.state().putUnlessNewer(event, wire, asOf)) {
            _update.loadedState.append(std::make_shared<const Event>(std::move(event)));
        }
    }
}

void RoomWriter::markMembersComplete(qint64 asOf) {
    // `appendAfterGap` lifts `nextPosition` to the next stretch, so a position still below
    // `nextStretch(asOf)` means that no gap was opened since the request.
    _room.summary.hasAllMembers = StoredTimeline::nextStretch(asOf) > _room.nextPosition;
}

void RoomWriter::addMissingMembers(std::vector<IncomingEvent> members) {
    // `storeState` writes an `as_of` of at least 1, so -1 is older than anything a sync has
    // stored.
    constexpr qint64 kBeforeEverything = -1;
    if (!_room.summary.hasAllMembers) addFetchedMembers(std::move(members), kBeforeEverything);
}

void RoomWriter::rememberEncryption(JsonView content) {
    // Even an empty event marks the room: a server must not be able to downgrade it by removing the content.
    const bool isUsable = !content["algorithm"].utf8().empty();
    // The first event is taken whatever it holds, a later one only if it names an algorithm: after
    // content with an algorithm, `{}` changes nothing.
    if (isUsable || _room.summary.encryption.view().isNull()) _room.summary.encryption = content;
}

void RoomWriter::clearTimeline() {
    _room.timeline().clear();
    _room.lastEvent = {};
    _update.replaced.clear();
}

void RoomWriter::append(std::vector<IncomingEvent> events) {
    for (IncomingEvent& incoming : events) {
        // Kept because `insert` consumes `incoming`, while the state table needs the bytes as
        // well.
        const QByteArray wire = incoming.wire;
        const EventPtr event = insert(std::move(incoming), _room.nextPosition);
        if (!event) continue;

        if (event->isState()) storeState(event, wire);
        ++_room.nextPosition;
        _update.timeline.append(event);
        _room.lastEvent.advance(event);
        // Comes after the event is in `_update.timeline`, so that a target from the same batch is
        // found there by `replace` and swapped in place.
        if (!event->redacts.isEmpty()) applyRedaction(*event);
    }
}

void RoomWriter::appendAfterGap(std::vector<IncomingEvent> events, const QString& token) {
    // Events that are known already move up into the new stretch, which must be unbroken.
    if (hasTimeline()) {
        for (const IncomingEvent& incoming : events) _room.timeline().remove(incoming.event.id);
    }
    // The numbers skipped here are the room into which `fillGap` later counts down. The gap is
    // recorded at the first position of the new stretch.
    _room.nextPosition = StoredTimeline::nextStretch(_room.nextPosition);
    _room.timeline().addGap({_room.nextPosition, token});
    // The skipped events may include joins and leaves.
    _room.summary.hasAllMembers = false;
    _update.timeline.clear();
    _update.gapBefore = _room.nextPosition;
    append(std::move(events));
}

void RoomWriter::fillGap(const Gap& gap, std::vector<IncomingEvent> events, const QString& nextToken) {
    StoredTimeline timeline = _room.timeline();
    if (timeline.gapBefore(gap.position) != gap) return;
    timeline.removeGap(gap);

    // Decremented before each use: with a gap at 1000, three new events get 999, 998 and 997, and
    // a gap that stays open moves to 997.
    qint64 oldest = gap.position;
    // A server that returns the token it was given makes no progress, and keeping the gap would
    // request the same page again and again.
    bool isClosed = nextToken.isEmpty() || nextToken == gap.token;
    for (IncomingEvent& incoming : events) {
        if (const std::optional<qint64> known = timeline.positionOf(incoming.event.id)) {
            // A known event at or above `oldest` merely overlaps what lies after the gap. With
            // `oldest` at 998, one at 1003 is skipped, while one at 400 belongs to the older
            // stretch and closes the gap.
            if (*known >= oldest) continue;
            isClosed = true;  // It has met the stretch before.
            break;
        }
        const EventPtr event = insert(std::move(incoming), --oldest);
        if (!event) continue;
        if (!event->redacts.isEmpty()) applyRedaction(*event);
        // The redaction may have overtaken this page.
        if (const EventPtr redaction = timeline.redactionOf(event->id)) applyRedaction(*redaction);
    }
    if (!isClosed) timeline.addGap({oldest, nextToken});
    // A last event that is final and lies after the gap cannot be changed by older events.
    // Otherwise this page may hold a better one.
    if (!_room.lastEvent.isFinal() || _room.lastEvent.event->position < gap.position)
        _lastEventIsStale = true;
}

void RoomWriter::decryptWaiting(const QString& sessionId) {
    for (EventPtr& event : _room.timeline().decryptWaiting(sessionId)) replace(std::move(event));
}

void RoomWriter::setAccountData(const QString& type, Json content) {
    _room.setAccountData(type, content);
    _update.accountData.insert(type, std::move(content));
}

void RoomWriter::addReceipt(Receipt receipt) {
    _room.addReceipt(receipt);
    _update.receipts.append(std::move(receipt));
}

RoomUpdate RoomWriter::finish(LastEvent lastEvent) && {
    // Has to precede `save`, which writes the positions of the last event, and `shownSummary`,
    // which copies it out.
    if (_lastEventIsStale) findLastEvent();
    _room.save();
    _update.summary = _room.shownSummary();
    // The room keeps its last event long after the update's other events are gone.
    if (const EventPtr& last = _update.summary->lastEvent;
        last && !_update.timeline.isEmpty() && lastEvent == LastEvent::detached)
        _update.summary->lastEvent = std::make_shared<const Event>(last->detached());
    if (!_update.replacesState) loadNeededMembers();
    return std::move(_update);
}

EventPtr RoomWriter::insert(IncomingEvent incoming, qint64 position) {
    Event& event = incoming.event;
    if (event.sender == ownUserId()) {
        // An own event may be the echo of a message from the outbox. Its transaction id is
        // reported as delivered and also written into the event.
        if (const std::optional<QString> transactionId = OutboxStore(_room.context()).takeDelivered(event)) {
            markDelivered(*transactionId, event.id);
            event.unsignedData.set("transaction_id", *transactionId);
            // Serialized again after the id is set, so that the stored bytes carry it too.
            incoming.wire = event.toJson().serialize();
        }
    }
    return _room.timeline().insert(std::move(incoming), position);
}

void RoomWriter::storeState(EventPtr event, const QByteArray& wire) {
    // One more than the current position: state written at 41 gets 42, which is newer than a
    // member request made at 41 but not than one made at 42.
    _room.state().put(*event, wire, _room.nextPosition + 1);
    if (event->type == event_type::kEncryption && event->stateKey->isEmpty())
        rememberEncryption(event->content);
    _update.state.append(std::move(event));
}

void RoomWriter::applyRedaction(const Event& redaction) {
    const EventPtr target = _room.timeline().find(redaction.redacts);
    // The same redaction can arrive here more than once, through `append` and through `fillGap`;
    // the check makes repeats harmless.
    if (target && !target->isRedacted()) {
        auto remains = std::make_shared<const Event>(redacted(*target, redaction));
        _room.timeline().saveRedacted(*remains);
        replace(std::move(remains));
    }
    // State has its own copy of an event, which may exist even when the timeline does not hold the
    // target. Only a target known to be no state event ends the work here.
    if (target && !target->isState()) return;

    if (const EventPtr state = _room.state().find(redaction.redacts); state && !state->isRedacted()) {
        const auto remains = std::make_shared<const Event>(redacted(*state, redaction));
        storeState(remains, remains->toJson().serialize());
    }
}

void RoomWriter::replace(EventPtr event) {
    const EventPtr& last = _room.lastEvent.event;
    // A change before the last event cannot alter which event is last, but one at or after it can:
    // the last event may be redacted, or a later one decrypted.
    if (!last || event->position >= last->position) _lastEventIsStale = true;

    // What is both added and changed by this update is only ever seen in its final form.
    const auto added = std::ranges::find(_update.timeline, event->position, &Event::position);
    if (added != _update.timeline.end()) {
        *added = std::move(event);
    } else {
        _update.replaced.append(std::move(event));
    }
}

void RoomWriter::findLastEvent() {
    QList<EventPtr> recent;
    // Walks from the newest event back to the first conversation event or the search limit.
    // Prepending leaves `recent` oldest first, the order in which `append` would have advanced
    // over it.
    _room.timeline().forEachNewest(0, [&](EventPtr event) {
        recent.prepend(std::move(event));
        return !isConversation(*recent.first()) && recent.size() < kLastEventSearchDepth;
    });
    _room.lastEvent = {};
    for (const EventPtr& event : recent) _room.lastEvent.advance(event);
}

void RoomWriter::loadNeededMembers() {
    // Users whose member event this update already brings, and then those looked up below, so that
    // each sender is looked up once however many events they sent.
    QSet<UserId> known;
    for (const EventPtr& event : _update.state) {
        if (event->type == event_type::kMember) known.insert(UserId(*event->stateKey));
    }
    QList<UserId> active = _update.typingUsers.value_or(QList<UserId>());
    for (const EventPtr& event : _update.timeline) active.append(event->sender);
    for (const UserId& user : active) {
        if (known.contains(user)) continue;
        known.insert(user);
        if (EventPtr member = _room.state().member(user)) _update.loadedState.append(std::move(member));
    }
    if (!_update.timeline.isEmpty() || _lastEventIsStale)
        _update.loadedState += _room.membersForList(std::move(known));
}

}  // namespace ostrel::matrix
