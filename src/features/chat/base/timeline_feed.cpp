/*
 * Mirrors the timeline's events in `_entries`, newest first, and shows or hides each in the item
 * list by its order. The timeline's signals merely note stale orders and edited ids; `update`
 * evaluates them and commits once. A new filter is worked through in time slices, with `outdated`
 * asking for the next `update`. The descending order is what the binary search in `entryFrom`
 * rests on.
 */
#include "features/chat/base/timeline_feed.h"

#include <QDeadlineTimer>

#include "core/matrix/message_content.h"
#include "core/search/folded_text.h"
#include "features/chat/base/chat_item_list.h"
#include "features/chat/base/timeline_adapter.h"
#include "matrix/rooms/room.h"
#include "matrix/timeline/timeline.h"

namespace ostrel {

using namespace matrix;

namespace {

constexpr EventOrder kNewestOrder = std::numeric_limits<EventOrder>::max();
/// Local echoes have no position yet. They are numbered from here, above every position.
constexpr EventOrder kFirstEchoOrder = kNewestOrder / 2;
constexpr auto kSliceLength = 4ms;

bool isEcho(const Event& event) {
    return event.status != SendStatus::synced;
}

}  // namespace

TimelineFeed::TimelineFeed(Timeline& timeline, ChatItemList& items, Filter filter)
    : _timeline(timeline), _items(items), _filter(std::move(filter)), _lastEchoOrder(kFirstEchoOrder) {
    // Runs from the oldest event to the newest, so that a later echo gets a higher number and
    // `push_front` ends in the timeline's own order.
    for (const EventPtr& event : timeline.events() | std::views::reverse) {
        _entries.push_front({isEcho(*event) ? ++_lastEchoOrder : event->position, event});
        _stale.insert(_entries.front().order);
    }
    connect(&timeline, &Timeline::inserted, this, &TimelineFeed::insert);
    connect(&timeline, &Timeline::removed, this, &TimelineFeed::remove);
    connect(&timeline, &Timeline::changed, this, &TimelineFeed::change);
    connect(timeline.room(), &Room::stateChanged, this,
            [this](const EventPtr& state) { noteStateChange(*state); });
}

void TimelineFeed::setFilter(Filter filter) {
    _filter = std::move(filter);
    // Starts again from the top, even if an earlier filter was only half applied.
    _refilterFrom = kNewestOrder;
}

void TimelineFeed::update() {
    const Room* room = _timeline.room();
    if (!room) return;
    // Comes before the stale orders are drained, since it adds to them. Without the reset, a
    // search would still match the text from before the edit.
    for (const EventId& id : std::exchange(_edited, {})) {
        const auto order = orderOf(id);
        if (!order) continue;
        entryFrom(*order)->searchableBody.reset();
        _stale.insert(*order);
    }
    for (const EventOrder order : std::exchange(_stale, {})) {
        const auto entry = entryFrom(order);
        // `entryFrom` may land on an older entry: with 7 removed from 9, 7, 4, it finds 4, and the
        // mismatch tells that 7 must be hidden.
        if (entry != _entries.end() && entry->order == order) {
            evaluate(*entry);
        } else {
            _items.hide(order);
        }
    }
    if (_refilterFrom) refilterSlice();
    _items.setReadUpTo(_filter.search ? std::nullopt : orderOf(room->fullyReadEventId()));
    _items.commit();
}

std::optional<EventOrder> TimelineFeed::orderOf(const EventId& id) const {
    const EventPtr event = _timeline.find(id);
    if (!event) return std::nullopt;
    if (!isEcho(*event)) return event->position;
    return std::ranges::find(_entries, event, &Entry::event)->order;
}

void TimelineFeed::insert(int index) {
    const EventPtr& event = _timeline.events()[index];
    const EventOrder order = isEcho(*event) ? ++_lastEchoOrder : event->position;
    noteChange(*_entries.insert(_entries.begin() + index, {order, event}));
}

void TimelineFeed::remove(int index) {
    // Noted while the entry can still be read; `update` then misses its order and hides it.
    noteChange(_entries[index]);
    _entries.erase(_entries.begin() + index);
}

void TimelineFeed::change(int index) {
    Entry& entry = _entries[index];
    const EventPtr& event = _timeline.events()[index];
    // Noted before and after, because the order changes when the server's copy replaces an echo:
    // the old row must go and the new one appear. The fresh entry also drops the cached search
    // text.
    noteChange(entry);
    entry = {isEcho(*event) ? entry.order : event->position, event};
    noteChange(entry);
}

void TimelineFeed::noteChange(const Entry& entry) {
    _stale.insert(entry.order);
    if (entry.event->relationType() == relation_type::kReplace) _edited.append(entry.event->relatesTo());
}

void TimelineFeed::noteStateChange(const Event& state) {
    if (state.type != event_type::kMember) return;
    const auto chips = _chipsBySender.constFind(UserId(state.stateKey.value_or(QString())));
    if (chips == _chipsBySender.cend()) return;
    // Chips hold a copy of the sender's name, which this member event may have changed.
    _stale.insert(chips->begin(), chips->end());
    emit outdated();
}

void TimelineFeed::refilterSlice() {
    const QDeadlineTimer sliceEnd(kSliceLength);
    for (auto entry = entryFrom(*_refilterFrom); entry != _entries.end(); ++entry) {
        if (sliceEnd.hasExpired()) {
            // An order is kept instead of an iterator, which changes between slices would
            // invalidate. If that entry is gone by then, the work resumes at the next older one.
            _refilterFrom = entry->order;
            emit outdated();
            return;
        }
        evaluate(*entry);
    }
    _refilterFrom.reset();
}

void TimelineFeed::evaluate(Entry& entry) {
    if (!passesSearch(entry)) return _items.hide(entry.order);
    const GroupingEvent grouping = groupingEventFor(*entry.event, *_timeline.room());
    if (grouping.kind == ChatEventKind::hidden || (grouping.isMembership && !_filter.showJoinLeaveEvents))
        return _items.hide(entry.order);
    // Orders are not taken out when a chip is hidden later; a leftover costs just one more
    // evaluation.
    if (grouping.kind == ChatEventKind::stateChip) _chipsBySender[grouping.senderId].insert(entry.order);
    _items.show(entry.order, grouping);
}

bool TimelineFeed::passesSearch(Entry& entry) const {
    if (!_filter.search) return true;
    // The "body" of such an event is the reason of the failure, which nobody wrote.
    if (entry.event->isUndecryptable()) return false;
    // Folded once per entry and kept for later searches, from the edited text that the user sees.
    if (!entry.searchableBody)
        entry.searchableBody = foldText(searchableTextOf(*_timeline.displayEvent(entry.event)));
    return _filter.search(*entry.searchableBody);
}

/// The entry of that order, else the next older one.
auto TimelineFeed::entryFrom(EventOrder order) -> Entries::iterator {
    return std::ranges::lower_bound(_entries, order, std::greater(), &Entry::order);
}

}  // namespace ostrel
