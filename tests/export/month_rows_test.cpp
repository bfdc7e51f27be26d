/*
 * Checks how a list of dated items, newest first, is turned into model rows grouped by month, and
 * that an update redoes no more than it must. A run is a stretch of neighbouring items of one
 * month; it becomes a heading row and one row for each item. The tests bring one subject from an
 * old list to a new one and compare its rows with those of a fresh subject that got the new list
 * at once. They also count the runs built, since equal rows alone would not show that work was
 * saved.
 */
#include "features/room_details/files/month_rows.h"

#include <gtest/gtest.h>

#include <climits>

namespace ostrel::test {
namespace {

/// An item of month `month` of 2024.
struct Item {
    QString id;
    int month = 1;
    bool operator==(const Item&) const = default;
};

// The key identifies a row across updates, while equality also covers the text, so a row can keep
// its key and still count as changed.
struct Row {
    QString id;
    QString text;
    const QString& key() const { return id; }
    bool operator==(const Row&) const = default;
};

// Lays the runs end to end: {5, {a, b}}, {4, {c}} gives a and b of May, then c of April. A month
// may be named twice, which makes two separate runs if another stands between them.
QList<Item> itemsOf(std::initializer_list<std::pair<int, QStringList>> runs) {
    QList<Item> items;
    for (const auto& [month, ids] : runs)
        for (const QString& id : ids) items.append({id, month});
    return items;
}

/// Rows by month from the second row on, below a row that stands for the chips of the files tab; counts the
/// runs that it builds.
struct Subject {
    Subject() { model.setRows({{"chips", {}}}); }

    // The first function dates an item, the second appends the rows of one run. The 1 is the model
    // row where the months begin, which leaves the chips at row 0 alone. Without a deadline the
    // update finishes in one call.
    MonthRows<Item, Row>::Update update(const QList<Item>& items,
                                        QDeadlineTimer deadline = QDeadlineTimer::Forever) {
        return rows.update(
            items, [](const Item& item) { return QDateTime(QDate(2024, item.month, 1), QTime(0, 0)); },
            [this](const QDateTime& month, const QList<Item>& run, std::vector<Row>& built) {
                ++runsBuilt;
                // The heading is keyed by the run's first item, so a new first item gives the
                // month a new heading row even though its text stays the same.
                built.push_back({"month " + run.front().id, month.toString("MMMM")});
                for (const Item& item : run)
                    built.push_back({item.id, item.id + " of " + month.toString("MMM")});
            },
            model, 1, deadline);
    }

    std::vector<Row> shown() const { return {model.rows().begin(), model.rows().end()}; }

    KeyedListModel<Row> model;
    MonthRows<Item, Row> rows;
    int runsBuilt = 0;
};

// In the first case the old rows are chips 0, May 1 to 3 and April 4 to 6. April is built again
// for e, and March is new: two runs. The rows of c and d come out equal, so the first row touched
// is 7, yet both items are reported as replaced because their run was rebuilt. A run that is
// merely dropped reports its items too, but builds nothing.
TEST(MonthRows, BuildsOnlyTheRunsThatChangedAndShowsWhatAWholeBuildWould) {
    const struct Case {
        const char* what;
        QList<Item> before, after;
        int runsBuilt;
        /// The first row that the model reports changed, moved, inserted or removed.
        int firstChangedRow;
        QStringList replaced;
    } cases[] = {
        {"a page of older history",
         itemsOf({{5, {"a", "b"}}, {4, {"c", "d"}}}),
         itemsOf({{5, {"a", "b"}}, {4, {"c", "d", "e"}}, {3, {"f"}}}),
         2,
         7,
         {"c", "d"}},
        {"a new message",
         itemsOf({{5, {"a", "b"}}, {4, {"c"}}}),
         itemsOf({{5, {"n", "a", "b"}}, {4, {"c"}}}),
         1,
         1,
         {"a", "b"}},
        {"a new month", itemsOf({{5, {"a"}}}), itemsOf({{6, {"n"}}, {5, {"a"}}}), 1, 1, {}},
        {"nothing new", itemsOf({{5, {"a"}}, {4, {"b"}}}), itemsOf({{5, {"a"}}, {4, {"b"}}}), 0, INT_MAX, {}},
        {"an edit that moves a message",
         itemsOf({{5, {"a"}}, {4, {"b", "c"}}, {3, {"d"}}}),
         itemsOf({{5, {"a"}}, {4, {"c", "b"}}, {3, {"d"}}}),
         1,
         3,
         {"b", "c"}},
        {"a month that goes",
         itemsOf({{5, {"a"}}, {4, {"b"}}, {3, {"c"}}}),
         itemsOf({{5, {"a"}}, {3, {"c"}}}),
         0,
         3,
         {"b"}},
        {"two runs of a month that meet",
         itemsOf({{5, {"a"}}, {4, {"b"}}, {5, {"c"}}}),
         itemsOf({{5, {"a", "c"}}}),
         1,
         3,
         {"a", "b", "c"}},
        {"all gone", itemsOf({{5, {"a"}}}), {}, 0, 1, {"a"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        Subject subject;
        subject.update(test.before);
        // The first build is not part of what is measured; the model's signals are likewise
        // connected only after it.
        subject.runsBuilt = 0;
        // Stays at INT_MAX if the model reports nothing, which is what the case without changes
        // expects.
        int firstChanged = INT_MAX;
        const auto touched = [&](const QModelIndex&, int first) {
            firstChanged = std::min(firstChanged, first);
        };
        QObject::connect(&subject.model, &QAbstractItemModel::rowsInserted, touched);
        QObject::connect(&subject.model, &QAbstractItemModel::rowsRemoved, touched);
        QObject::connect(&subject.model, &QAbstractItemModel::rowsMoved, [&](const QModelIndex&, int first) {
            firstChanged = std::min(firstChanged, first);
        });
        QObject::connect(&subject.model, &QAbstractItemModel::dataChanged, [&](const QModelIndex& first) {
            firstChanged = std::min(firstChanged, first.row());
        });

        QStringList replaced;
        for (const Item& item : subject.update(test.after).replaced) replaced.append(item.id);

        Subject whole;
        whole.update(test.after);
        EXPECT_EQ(subject.shown(), whole.shown());
        EXPECT_EQ(subject.runsBuilt, test.runsBuilt);
        EXPECT_EQ(firstChanged, test.firstChangedRow);
        EXPECT_EQ(replaced, test.replaced);
    }
}

TEST(MonthRows, AfterClearingEveryRunIsBuiltAgain) {
    Subject subject;
    subject.update(itemsOf({{5, {"a"}}, {4, {"b", "c"}}}));
    subject.rows.clear();
    subject.runsBuilt = 0;
    QStringList replaced;
    for (const Item& item : subject.update(itemsOf({{5, {"a"}}, {4, {"b", "c"}}, {3, {"d"}}})).replaced)
        replaced.append(item.id);
    EXPECT_EQ(subject.runsBuilt, 3);
    // The items shown before the clearing are still reported as replaced; d is new and is not.
    EXPECT_EQ(replaced, QStringList({"a", "b", "c"}));
    // The chips, then 2 rows for May, 3 for April and 2 for March: 1 + 2 + 3 + 2 = 8.
    EXPECT_EQ(subject.model.rowCount(), 8);
}

TEST(MonthRows, PagesOfOlderItemsArriveARunAtATimeAfterTheDeadline) {
    const QList<Item> before = itemsOf({{5, {"a"}}, {4, {"b"}}});
    const QList<Item> after = itemsOf({{5, {"a"}}, {4, {"b", "c"}}, {3, {"d"}}, {2, {"e", "f"}}});
    Subject whole;
    whole.update(after);
    Subject subject;
    subject.update(before);
    subject.runsBuilt = 0;

    // Already expired, so each call has to stop as early as it may, but must still build one run
    // or the loop would get nowhere.
    const QDeadlineTimer passed(0);
    QList<int> shownRows;
    // The limit of five turns makes an update that does not complete fail the test instead of
    // hanging it.
    for (int turn = 0; turn < 5 && !subject.update(after, passed).isComplete; ++turn) {
        shownRows.append(subject.model.rowCount());
        const std::vector<Row> shown = subject.shown();
        // What is shown halfway must be the beginning of the final rows, with nothing out of
        // place.
        EXPECT_TRUE(std::equal(shown.begin(), shown.end(), whole.shown().begin())) << turn;
    }
    // Chips and May are 3 rows. April with c makes 6, March makes 8, and the third call adds
    // February and completes, so its 11 rows are not recorded here.
    EXPECT_EQ(shownRows, QList<int>({6, 8}));
    EXPECT_EQ(subject.shown(), whole.shown());
    EXPECT_EQ(subject.runsBuilt, 3);

    // Anything but more at the end is built at once.
    const QList<Item> edited = itemsOf({{5, {"a"}}, {4, {"c", "b"}}, {3, {"d"}}, {2, {"f", "e"}}});
    // The items are the same but two runs changed their order, so the update completes in one call
    // despite the expired deadline.
    EXPECT_TRUE(subject.update(edited, passed).isComplete);
    whole.update(edited);
    EXPECT_EQ(subject.shown(), whole.shown());
}

}  // namespace
}  // namespace ostrel::test
