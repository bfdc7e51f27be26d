#pragma once

#include <map>
#include <set>

#include "base/keyed_list_model.h"
#include "features/chat/base/chat_item.h"

namespace ostrel {

/// The rows of a timeline, newest first: messages in sender groups, merged state chips, a separator before
/// each day, and the unread marker.
///
/// It is told which events to show, and `commit` regroups only the surroundings of those that changed. An
/// update therefore costs the same however much history is loaded.
class ChatItemList : public KeyedListModel<ChatItem> {
public:
    /// Adds a message or state chip, or replaces the one of that order.
    void show(EventOrder order, const GroupingEvent& event);
    void hide(EventOrder order);
    /// The marker goes before the first event of somebody else after `order`, whose own event need not be
    /// shown.
    void setReadUpTo(std::optional<EventOrder> order) { _readUpTo = order; }
    void commit();

    /// The row of the message of that order; -1 when it has none.
    int indexOfMessage(EventOrder order) const;
    /// -1 when there is none.
    int indexOfUnreadMarker() const;
    /// The day of a row, or of the next newer one that has a day. `index` may lie outside the list.
    std::optional<QDate> dayAtIndex(int index) const;

private:
    using Events = std::map<EventOrder, GroupingEvent>;
    using Position = Events::const_iterator;

    void placeMarker();
    std::pair<Position, Position> takeChangedStretch();
    std::vector<ChatItem> buildChatItems(Position first, Position last) const;
    const GroupingEvent* joinableBefore(Position position) const;
    bool continuesGroup(Position position) const;
    bool continuesChip(Position position) const;
    int rowsFrom(EventOrder order) const;

    Events _events;
    std::set<EventOrder> _changed;
    std::optional<EventOrder> _readUpTo;
    std::optional<EventOrder> _firstUnread;
};

}  // namespace ostrel
