/*
 * Keeps a room's loaded events as a list of rows, newest first, with the local echoes in the first
 * _echoCount rows and the synced events behind them by falling position. loadStored brings the
 * first page, apply adds what each sync brings, and loadMore pages back from _oldestPosition. Row
 * changes go through insertAt, replaceAt and removeAt, which keep the lookups by id and by
 * relation in step and signal the row. Edits stay rows of their own and are merged only when
 * displayEvent is asked.
 */
#include "matrix/timeline/timeline.h"

#include <algorithm>

#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "matrix/sync/sync_update.h"
#include "matrix/timeline/history.h"
#include "matrix/timeline/outbox.h"
#include "matrix/timeline/relations.h"

namespace ostrel::matrix {

namespace {

/// Local echoes come after everything that the server has sent.
qint64 orderOf(const EventPtr& event) {
    return event->status == SendStatus::synced ? event->position : HistoryPage::kNewest;
}

// State, receipts and account data change no row here, but still lead to `updated`.
bool affectsTimelines(const RoomUpdate& update) {
    return update.gapBefore || !update.timeline.isEmpty() || !update.replaced.isEmpty() ||
           !update.state.isEmpty() || !update.loadedState.isEmpty() || !update.receipts.isEmpty() ||
           !update.accountData.isEmpty();
}

}  // namespace

Timeline::Timeline(Room& room) : _room(&room), _oldestPosition(HistoryPage::kNewest) {
    connect(&room, &Room::applied, this, &Timeline::apply);
    connect(&room.outbox(), &Outbox::echoChanged, this, [this](const EventPtr& echo) {
        showEcho(echo);
        emit updated();
    });
    connect(&room.outbox(), &Outbox::echoRemoved, this, [this](const QString& transactionId) {
        // When addSynced has already put the server's event in the echo's place, there is nothing
        // to remove or report.
        if (removeEcho(transactionId)) emit updated();
    });
    for (const EventPtr& echo : room.outbox().echoes()) showEcho(echo);
}

Room* Timeline::room() const {
    return _room;
}

bool Timeline::canLoadMore() const {
    return _room && !_reachedStart;
}

Task<> Timeline::loadMore(int count) {
    // Held until the end, so that two calls do not fetch the same page from the same position.
    const auto turn = co_await _paging.lock();
    while (canLoadMore() && count > 0) {
        const qint64 position = _oldestPosition;
        const HistoryPage page = co_await _room->client().history().before(_room->id(), position, count);
        // A sync has cut the timeline meanwhile, so the page no longer adjoins it.
        if (position != _oldestPosition) continue;

        append(page);
        emit updated();
        // With 50 wanted and a page of 30, another round asks for 20. An empty page ends the loop,
        // as it would not move the position.
        count = page.events.isEmpty() ? 0 : count - int(page.events.size());
    }
}

QList<EventPtr> Timeline::related(const EventId& target, const QString& relationType) const {
    QList<EventPtr> events = _related.value(target);
    if (!relationType.isEmpty()) {
        events.removeIf([&](const EventPtr& event) { return event->relationType() != relationType; });
    }
    return events;
}

// Yields the valid edits in the order they apply, so the last one is the version to show. Synced
// edits come first by server time, then the echoes, even if an echo's clock reads earlier.
QList<EventPtr> Timeline::edits(const Event& event) const {
    QList<EventPtr> edits = _related.value(event.id);
    edits.removeIf([&](const EventPtr& edit) { return !isValidEdit(*edit, event); });
    // An echo's time is this device's, so it cannot be compared with the server's.
    std::ranges::stable_sort(edits, {}, [](const EventPtr& edit) {
        return std::pair(edit->status != SendStatus::synced, edit->originServerTs);
    });
    return edits;
}

EventPtr Timeline::displayEvent(const EventPtr& event) const {
    const QList<EventPtr> all = edits(*event);
    return all.isEmpty() ? event : std::make_shared<const Event>(withEdit(*event, *all.last()));
}

// Only the latest edit counts: a failed one that a newer edit follows is not reported.
EventPtr Timeline::failedEdit(const Event& event) const {
    const QList<EventPtr> all = edits(event);
    return !all.isEmpty() && all.last()->status == SendStatus::failed ? all.last() : nullptr;
}

Task<> Timeline::loadStored() {
    append(co_await _room->client().history().storedBefore(_room->id(), HistoryPage::kNewest, kPageSize));
    // Until this is set, apply ignores syncs, so none is added before the first stored page.
    _isLive = true;
}

void Timeline::append(const HistoryPage& page) {
    _reachedStart = page.reachedStart;
    for (const EventPtr& event : page.events) addSynced(event);
}

void Timeline::apply(const RoomUpdate& update) {
    if (!_isLive || !affectsTimelines(update)) return;

    if (update.gapBefore) dropBefore(*update.gapBefore);
    for (const EventPtr& event : update.timeline) addSynced(event);
    // Comes after the new events, so a replacement can also reach a row added just above. indexAt
    // yields the nearest place even without a match, hence the comparison; events that are not
    // loaded are skipped.
    for (const EventPtr& event : update.replaced) {
        const int index = indexAt(event->position);
        if (index < _events.size() && _events[index]->position == event->position) replaceAt(index, event);
    }
    emit updated();
}

// Cuts off the rows older than a gap, from the end of the list. With positions 9, 8, 3 and 2 and a
// gap at 5, the rows 2 and 3 go. Echoes stay. Paging starts again from the gap, and a loadMore
// under way notices the moved position and discards its page.
void Timeline::dropBefore(qint64 position) {
    _oldestPosition = position;
    _reachedStart = false;
    while (_events.size() > _echoCount && _events.last()->position < position)
        removeAt(int(_events.size()) - 1);
}

void Timeline::addSynced(const EventPtr& event) {
    _oldestPosition = std::min(_oldestPosition, event->position);
    // A page that was read after a sync's commit can arrive before that sync does.
    const int index = indexAt(event->position);
    if (index < _events.size() && _events[index]->position == event->position) return;

    const QString transactionId = event->transactionId();
    // If the oldest echo turns into the newest synced event, its row can stay where it is. With
    // two echoes, that is row 1 and index 2: the count falls to 1 and row 1 becomes the first
    // synced row, with one `changed` in place of a removal and an insertion.
    if (const int echo = echoIndex(transactionId); echo >= 0 && echo == index - 1 && index == _echoCount) {
        --_echoCount;
        return replaceAt(echo, event);
    }
    removeEcho(transactionId);
    // The place is looked up again, because removing the echo may have shifted the rows.
    insertAt(indexAt(event->position), event);
}

void Timeline::showEcho(const EventPtr& echo) {
    const QString transactionId = echo->transactionId();
    // Has to precede the check of _byId, which holds the ids of shown echoes too; otherwise a
    // change of status would be dropped.
    if (const int index = echoIndex(transactionId); index >= 0) return replaceAt(index, echo);
    if (_byId.contains(EventId(transactionId))) return;  // The server's copy is here already.
    ++_echoCount;
    insertAt(0, echo);
}

bool Timeline::removeEcho(const QString& transactionId) {
    const int index = echoIndex(transactionId);
    if (index < 0) return false;
    --_echoCount;
    removeAt(index);
    return true;
}

int Timeline::echoIndex(const QString& transactionId) const {
    for (int index = 0; index < _echoCount; ++index) {
        if (_events[index]->transactionId() == transactionId) return index;
    }
    return -1;
}

// Finds the first synced row that is not newer than `position`, or the end of the list. With one
// echo and positions 9, 7 and 4, position 7 gives 2, 5 gives 3 and 1 gives 4. The binary search
// relies on falling positions.
int Timeline::indexAt(qint64 position) const {
    const auto isNewer = [position](const EventPtr& event) { return event->position > position; };
    return int(std::partition_point(_events.begin() + _echoCount, _events.end(), isNewer) - _events.begin());
}

void Timeline::insertAt(int at, const EventPtr& event) {
    _events.insert(at, event);
    // Indexed before the signal, so that a receiver can already look the event up.
    index(event);
    emit inserted(at);
}

void Timeline::replaceAt(int at, const EventPtr& event) {
    unindex(std::exchange(_events[at], event));
    index(event);
    emit changed(at);
}

void Timeline::removeAt(int at) {
    unindex(_events.takeAt(at));
    emit removed(at);
}

void Timeline::index(const EventPtr& event) {
    _byId.insert(event->id, event);
    if (const QString id = event->transactionId(); !id.isEmpty()) _byId.insert(EventId(id), event);
    // Kept even if the target is not loaded, so its relations are there once it is. The list runs
    // oldest first: position 5 goes between 3 and 8, and echoes follow at the end in the order
    // they were added.
    if (const EventId target = event->relatesTo(); !target.isEmpty()) {
        QList<EventPtr>& siblings = _related[target];
        siblings.insert(std::ranges::upper_bound(std::as_const(siblings), orderOf(event), {}, orderOf),
                        event);
    }
}

void Timeline::unindex(const EventPtr& event) {
    for (const EventId& id : {event->id, EventId(event->transactionId())}) {
        // An id that leads to another event by now is left alone.
        if (_byId.value(id) == event) _byId.remove(id);
    }
    if (const auto siblings = _related.find(event->relatesTo()); siblings != _related.end()) {
        siblings->removeOne(event);
        if (siblings->isEmpty()) _related.erase(siblings);
    }
}

}  // namespace ostrel::matrix
