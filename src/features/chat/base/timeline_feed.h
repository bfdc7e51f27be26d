#pragma once

#include <deque>
#include <functional>
#include <set>

#include <QObject>

#include "features/chat/base/chat_item.h"
#include "matrix/event.h"
#include "matrix/forward.h"

namespace ostrel {

class ChatItemList;

/// Keeps a `ChatItemList` in step with a live timeline, looking again only at the events that have changed.
class TimelineFeed : public QObject {
    Q_OBJECT

public:
    struct Filter {
        bool showJoinLeaveEvents = false;
        /// While searching: whether a message with this folded text is a hit.
        std::function<bool(const QString&)> search;
    };

    /// Both must outlive the feed. `items` is filled by the first `update`.
    TimelineFeed(matrix::Timeline& timeline, ChatItemList& items, Filter filter);

    /// Takes effect with the next `update`.
    void setFilter(Filter filter);
    /// Brings the items up to date. A change of the filter is worked off in slices, over several turns.
    void update();
    /// Whether a change of the filter has yet to reach older events.
    bool isRefiltering() const { return _refilterFrom.has_value(); }

    /// None when `id` is not loaded.
    std::optional<EventOrder> orderOf(const matrix::EventId& id) const;

signals:
    /// There is something for `update` to do.
    void outdated();

private:
    struct Entry {
        EventOrder order = 0;
        matrix::EventPtr event;
        /// Of the version that is shown; worked out by the first search.
        std::optional<QString> searchableBody;
    };
    using Entries = std::deque<Entry>;

    void insert(int index);
    void remove(int index);
    void change(int index);
    void noteChange(const Entry& entry);
    void noteStateChange(const matrix::Event& state);
    void refilterSlice();
    void evaluate(Entry& entry);
    bool passesSearch(Entry& entry) const;
    Entries::iterator entryFrom(EventOrder order);

    matrix::Timeline& _timeline;
    ChatItemList& _items;
    Filter _filter;
    /// Index for index what the timeline holds.
    Entries _entries;
    EventOrder _lastEchoOrder;
    std::set<EventOrder> _stale;
    QList<matrix::EventId> _edited;
    /// The chips by who sent their event, since they carry that member's name.
    QHash<matrix::UserId, std::set<EventOrder>> _chipsBySender;
    std::optional<EventOrder> _refilterFrom;
};

}  // namespace ostrel
