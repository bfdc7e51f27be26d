/*
 * Keeps the shown events ordered by age and derives the rows from them, newest first. `show` and
 * `hide` only record which orders changed; rows move in `commit`, which places the unread marker,
 * then takes the changes stretch by stretch and replaces just the rows of each. Until `commit` has
 * run, the row lookups may disagree with the recorded events.
 */
#include "features/chat/base/chat_item_list.h"

#include <chrono>

namespace ostrel {
namespace {

constexpr std::chrono::duration<double, std::milli> kGroupingWindow = std::chrono::minutes(5);

// The limit is inclusive and applies to neighbours, not to a whole group: messages of one sender
// at 0, 4 and 8 minutes can form a single group.
bool areCloseInTime(const GroupingEvent& a, const GroupingEvent& b) {
    // As doubles, since the difference of two times that others chose may overflow.
    return std::abs(static_cast<double>(a.timestampMs) - static_cast<double>(b.timestampMs)) <=
           kGroupingWindow.count();
}

}  // namespace

void ChatItemList::show(EventOrder order, const GroupingEvent& event) {
    const auto [entry, isNew] = _events.try_emplace(order, event);
    if (!isNew && entry->second == event) return;
    entry->second = event;
    _changed.insert(order);
}

void ChatItemList::hide(EventOrder order) {
    // The order is noted although its event is gone, because the neighbours may now join and the
    // old rows must go.
    if (_events.erase(order) > 0) _changed.insert(order);
}

void ChatItemList::commit() {
    // Has to come first, as moving the marker adds changes of its own.
    placeMarker();
    while (!_changed.empty()) {
        const auto [first, last] = takeChangedStretch();
        // Rows run from new to old, so the stretch begins after all rows of `last` or newer. At
        // either end of the events the range reaches the end of the list, which also takes in rows
        // of events just hidden there.
        const int newest = last == _events.end() ? 0 : rowsFrom(last->first);
        const int pastOldest = first == _events.begin() ? rowCount() : rowsFrom(first->first);
        replaceRange(newest, pastOldest - newest, buildChatItems(first, last));
    }
}

int ChatItemList::indexOfMessage(EventOrder order) const {
    // The search starts at the oldest row of that order, which may be a date separator, and goes
    // on past the marker to the message.
    for (int index = rowsFrom(order) - 1; index >= 0 && rows()[index].order == order; --index) {
        if (rows()[index].as<MessageItem>()) return index;
    }
    return -1;
}

int ChatItemList::indexOfUnreadMarker() const {
    if (!_firstUnread) return -1;
    const int oldest = rowsFrom(*_firstUnread) - 1;
    // The first unread event may also open a day; its separator is then the oldest row of that
    // order and the marker the next newer one.
    return rows()[oldest].as<UnreadMarkerItem>() ? oldest : oldest - 1;
}

std::optional<QDate> ChatItemList::dayAtIndex(int index) const {
    // For an empty list the index becomes -1, and the loop does not run.
    for (index = std::min(std::max(index, 0), rowCount() - 1); index >= 0; --index) {
        if (const auto day = rows()[index].day()) return day;
    }
    return std::nullopt;
}

void ChatItemList::placeMarker() {
    const auto unread = std::find_if(_readUpTo ? _events.upper_bound(*_readUpTo) : _events.end(),
                                     _events.end(), [](const auto& entry) { return !entry.second.isOwn; });
    const auto firstUnread = unread == _events.end() ? std::nullopt : std::optional(unread->first);
    if (firstUnread == _firstUnread) return;
    // Both the old and the new place are rebuilt, since the marker also splits groups and chips.
    // With 5 read, an own event 6 and a foreign event 8, it stands before 8.
    if (_firstUnread) _changed.insert(*_firstUnread);
    if (firstUnread) _changed.insert(*firstUnread);
    _firstUnread = firstUnread;
}

/// The events whose rows depend on the oldest change: its neighbours with their whole chips, and the same for
/// every further change that this reaches.
auto ChatItemList::takeChangedStretch() -> std::pair<Position, Position> {
    Position first = _events.lower_bound(*_changed.begin());
    Position last = first;
    if (first != _events.begin()) --first;
    while (continuesChip(first)) --first;

    // A change at `last` itself still counts, because it can alter the group end of the event
    // before it. If 5 of the events 1 to 9 changes and no chips are involved, the stretch is 4 to
    // 6 and `last` is 7; a change of 7 as well extends it to 8.
    while (!_changed.empty() && (last == _events.end() || *_changed.begin() <= last->first)) {
        const Position newerNeighbour = _events.upper_bound(*_changed.begin());
        _changed.erase(_changed.begin());
        if (newerNeighbour == _events.end()) last = _events.end();
        if (last == _events.end() || newerNeighbour->first < last->first) continue;
        last = std::next(newerNeighbour);
        while (continuesChip(last)) ++last;
    }
    return {first, last};
}

std::vector<ChatItem> ChatItemList::buildChatItems(Position first, Position last) const {
    std::vector<ChatItem> items;
    for (Position position = first; position != last; ++position) {
        const auto& [order, event] = *position;
        if (position == _events.begin() || std::prev(position)->second.day != event.day)
            items.push_back({order, DateSeparatorItem{event.day}});
        if (order == _firstUnread) items.push_back({order, UnreadMarkerItem()});

        if (event.kind == ChatEventKind::message) {
            items.push_back({order, MessageItem{.event = event,
                                                .isGroupStart = !continuesGroup(position),
                                                .isGroupEnd = !continuesGroup(std::next(position))}});
        } else if (continuesChip(position)) {
            // The last item is this chip: a separator or marker would have prevented the joining,
            // and a stretch never starts in the middle of a chip.
            std::get<StateChipItem>(items.back().content).events.append(event);
        } else {
            items.push_back({order, StateChipItem{{event}}});
        }
    }
    std::ranges::reverse(items);
    return items;
}

/// The event before `position`, if it is of the same kind and neither a separator nor the marker is between.
const GroupingEvent* ChatItemList::joinableBefore(Position position) const {
    // The end position is allowed, since `buildChatItems` asks about the event after the newest
    // one; having none there makes the newest message a group end.
    if (position == _events.begin() || position == _events.end() || position->first == _firstUnread)
        return nullptr;
    const GroupingEvent& before = std::prev(position)->second;
    return before.kind == position->second.kind && before.day == position->second.day ? &before : nullptr;
}

bool ChatItemList::continuesGroup(Position position) const {
    const GroupingEvent* before = joinableBefore(position);
    return before && before->kind == ChatEventKind::message &&
           before->senderId == position->second.senderId && areCloseInTime(*before, position->second);
}

bool ChatItemList::continuesChip(Position position) const {
    const GroupingEvent* before = joinableBefore(position);
    return before && before->kind == ChatEventKind::stateChip && before->verb == position->second.verb;
}

/// The number of rows of that order or a newer one.
int ChatItemList::rowsFrom(EventOrder order) const {
    // Rows are sorted by falling order, hence `std::greater`. For the orders 9, 7, 7, 4 and the
    // argument 7 the result is 3.
    return static_cast<int>(std::ranges::upper_bound(rows(), order, std::greater(), &ChatItem::order) -
                            rows().begin());
}

}  // namespace ostrel
