/*
 * Feeds lists of keyed rows to the model and checks that its signals alone are enough to rebuild
 * them. A mirror replays each insertion, removal, move and change on its own copy, so a wrong
 * index shows up as a difference from the wanted list. It also logs the kind of each signal, for
 * the test that compares steps. It starts empty, so it must be connected before the first rows are
 * set.
 */
#include "base/keyed_list_model.h"

#include <gmock/gmock.h>

#include <numeric>
#include <random>

#include <QAbstractItemModelTester>

namespace ostrel::test {
namespace {

// The key is `id` alone while equality covers both fields, so {4, 0} and {4, 1} are the same row
// with changed content.
struct Row {
    int id = 0;
    int content = 0;

    int key() const { return id; }
    bool operator==(const Row&) const = default;
};

using Rows = std::vector<Row>;
using Model = KeyedListModel<Row>;

/// Knows the list only from the model's signals, as a view does.
class Mirror : public QObject {
public:
    explicit Mirror(Model& model) {
        const auto read = [&model](int row) {
            return model.data(model.index(row), Model::kRowRole).value<Row>();
        };
        connect(&model, &Model::rowsInserted, this, [=, this](auto, int first, int last) {
            for (int row = first; row <= last; ++row) rows.insert(rows.begin() + row, read(row));
            steps.push_back("insert");
        });
        connect(&model, &Model::rowsRemoved, this, [this](auto, int first, int last) {
            rows.erase(rows.begin() + first, rows.begin() + last + 1);
            steps.push_back("remove");
        });
        connect(&model, &Model::rowsMoved, this, [this](auto, int from, int, auto, int before) {
            const Row row = rows[from];
            rows.erase(rows.begin() + from);
            // `before` counts rows as they stood before the move, so after the erasure a later
            // target slides down by one: moving row 0 behind the last of four gives 4 - 1 = 3.
            rows.insert(rows.begin() + (before > from ? before - 1 : before), row);
            steps.push_back("move");
        });
        connect(&model, &Model::dataChanged, this, [=, this](const QModelIndex& index) {
            rows[index.row()] = read(index.row());
            steps.push_back("change");
        });
    }

    Rows rows;
    std::vector<std::string> steps;
};

TEST(KeyedListModel, TurnsAnyListIntoAnyOther) {
    Model model;
    const QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    Mirror mirror(model);
    std::mt19937 random(1);
    for (int round = 0; round < 1000; ++round) {
        // Rounds 0 and 1, 50 and 51 and so on follow one long list with another, after which the
        // list shrinks to 12 keys again.
        const int keys = round % 50 == 0 || round % 50 == 1 ? 300 : 12;
        Rows wanted;
        for (int id = 0; id < keys; ++id) {
            if (random() % 4 != 0) wanted.push_back({id, static_cast<int>(random() % 2)});
            // An id may come twice, so the model has to cope with duplicate keys.
            if (random() % 50 == 0) wanted.push_back({id, 2});
        }
        if (random() % 3 != 0) std::ranges::shuffle(wanted, random);
        model.setRows(wanted);
        ASSERT_EQ(mirror.rows, wanted) << "round " << round;
    }
}

TEST(KeyedListModel, TellsOnlyTheDifference) {
    const std::vector<std::pair<Rows, std::vector<std::string>>> cases = {
        {{{1}, {2}, {3}, {4}}, {}},
        {{{4, 1}, {1}, {2}, {3}}, {"move", "change"}},
        {{{2}, {3}, {4}, {1}}, {"move"}},
        {{{1}, {4}}, {"remove"}},
        {{{8}, {9}, {1}, {2}, {3}, {4}}, {"insert"}},
    };
    for (const auto& [wanted, steps] : cases) {
        Model model;
        Mirror mirror(model);
        model.setRows({{1}, {2}, {3}, {4}});
        // Drops the insertion logged for the first four rows.
        mirror.steps.clear();
        model.setRows(wanted);
        EXPECT_EQ(mirror.steps, steps);
    }
}

TEST(KeyedListModel, ReplacesARangeAndLeavesTheRest) {
    Model model;
    Mirror mirror(model);
    model.setRows({{1}, {2}, {3}, {4}});
    model.replaceRange(1, 2, {{3}, {7}, {2}});
    EXPECT_EQ(mirror.rows, (Rows{{1}, {3}, {7}, {2}, {4}}));
}

}  // namespace
}  // namespace ostrel::test
