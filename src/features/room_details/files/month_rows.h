#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include <QDateTime>
#include <QDeadlineTimer>
#include <QList>

#include "base/keyed_list_model.h"
#include "features/room_details/files/room_files.h"

namespace ostrel {

/// The rows of a list that is grouped into runs of one month, which a `KeyedListModel` shows from a given row
/// on. Only the runs whose items changed are built again: a page of older history changes the last run and
/// adds runs behind it, a new message changes the first, and the rows of all others stay as they are.
template <typename Item, typename Row>
class MonthRows {
public:
    using MonthOf = std::function<QDateTime(const Item&)>;
    /// Appends the rows of one run.
    using BuildRun =
        std::function<void(const QDateTime& month, const QList<Item>& items, std::vector<Row>& rows)>;

    struct Update {
        /// The items of the runs whose rows were replaced.
        QList<Item> replaced;
        /// The model shows all items. Else it shows the rows of the first ones, and the next `update` with
        /// the same items goes on from there.
        bool isComplete = true;
    };

    /// Makes the model's rows from `first` on show `items`. Where only the end of the list changed, as when a
    /// page of history comes, it builds at least one run and stops once the `deadline` has passed.
    Update update(const QList<Item>& items, const MonthOf& monthOf, const BuildRun& build,
                  KeyedListModel<Row>& model, int first, QDeadlineTimer deadline = QDeadlineTimer::Forever);

    /// The next `update` builds every run anew, as after a change of what every row shows.
    void clear() { _isStale = true; }

private:
    struct Run {
        QDateTime month;
        QList<Item> items;
        int rowCount = 0;
    };

    static bool sameMonth(const QDateTime& left, const QDateTime& right) {
        return left == right && left.timeSpec() == right.timeSpec();
    }

    std::vector<Run> _runs;
    bool _isStale = false;
};

template <typename Item, typename Row>
auto MonthRows<Item, Row>::update(const QList<Item>& items, const MonthOf& monthOf, const BuildRun& build,
                                  KeyedListModel<Row>& model, int first, QDeadlineTimer deadline) -> Update {
    const auto holdsAt = [&](const Run& run, qsizetype from) {
        return from >= 0 && from + run.items.size() <= items.size() &&
               std::equal(run.items.begin(), run.items.end(), items.begin() + from);
    };
    // A run stands if its items are still there in a row, and no item of its month has joined it.
    const bool isStale = std::exchange(_isStale, false);
    std::size_t lead = 0;
    qsizetype front = 0;
    int leadRows = 0;
    while (!isStale && lead < _runs.size() && holdsAt(_runs[lead], front)) {
        const qsizetype next = front + _runs[lead].items.size();
        if (next < items.size() && sameMonth(monthOf(items[next]), _runs[lead].month)) break;
        front = next;
        leadRows += _runs[lead++].rowCount;
    }
    std::size_t trail = _runs.size();
    qsizetype back = items.size();
    int trailRows = 0;
    while (!isStale && trail > lead) {
        const Run& run = _runs[trail - 1];
        const qsizetype start = back - run.items.size();
        if (start < front || !holdsAt(run, start)) break;
        if (start > 0 && sameMonth(monthOf(items[start - 1]), run.month)) break;
        back = start;
        trailRows += run.rowCount;
        --trail;
    }

    // Rows that end the list may come a part at a time: until the rest follows, the model shows the first
    // ones, and none twice or out of order. That holds while at most the last run is replaced.
    const bool mayStop = !isStale && trail == _runs.size() && trail - lead <= 1;
    std::vector<Run> built;
    std::vector<Row> rows;
    Update result;
    for (qsizetype next = front; next < back;) {
        if (mayStop && !built.empty() && deadline.hasExpired()) {
            result.isComplete = false;
            break;
        }
        // Grouped as `groupByMonth` does, a run at a time, so that a part is sorted only when it is built.
        const QDateTime month = monthOf(items[next]);
        qsizetype end = next + 1;
        while (end < back && sameMonth(monthOf(items[end]), month)) ++end;
        const std::size_t before = rows.size();
        Run& run = built.emplace_back(Run{.month = month, .items = items.mid(next, end - next)});
        build(month, run.items, rows);
        run.rowCount = static_cast<int>(rows.size() - before);
        next = end;
    }
    for (std::size_t run = lead; run < trail; ++run) result.replaced.append(_runs[run].items);
    model.replaceRange(first + leadRows, model.rowCount() - first - leadRows - trailRows, std::move(rows));
    _runs.erase(_runs.begin() + lead, _runs.begin() + trail);
    _runs.insert(_runs.begin() + lead, std::make_move_iterator(built.begin()),
                 std::make_move_iterator(built.end()));
    return result;
}

}  // namespace ostrel
