#include "features/room_details/files/event_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

namespace ostrel::test {
namespace {

QList<matrix::EventPtr> events(int count) {
    QList<matrix::EventPtr> made;
    for (int i = 0; i < count; ++i) made.append(std::make_shared<const matrix::Event>());
    return made;
}

/// Every event of `alive` is found with the value that it was put with, its place in `values`.
void expectFound(EventCache<int>& cache, const QList<matrix::EventPtr>& alive,
                 const std::map<const matrix::Event*, int>& values) {
    for (const matrix::EventPtr& event : alive) {
        const int* found = cache.find(event);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(*found, values.at(event.get()));
    }
}

TEST(EventCache, FindsEachObjectInAnyOrderAndNothingElse) {
    EventCache<int> cache;
    const QList<matrix::EventPtr> history = events(5000);  // several times the first table
    std::map<const matrix::Event*, int> values;
    for (int i = 0; i < history.size(); ++i) {
        cache.put(history[i], i);
        values[history[i].get()] = i;
    }
    expectFound(cache, history, values);  // in the order put
    QList<matrix::EventPtr> shuffled = history;
    std::ranges::shuffle(shuffled, std::mt19937(7));
    expectFound(cache, shuffled, values);

    cache.put(history[10], -1);
    values[history[10].get()] = -1;
    expectFound(cache, history, values);
    EXPECT_EQ(cache.size(), 5000u) << "a value put again replaces the first";

    EXPECT_EQ(cache.find(std::make_shared<const matrix::Event>(*history[3])), nullptr) << "an equal copy";
    // The same address under another owner: an object that took the place of one that is gone.
    const auto other = std::make_shared<int>();
    EXPECT_EQ(cache.find(matrix::EventPtr(other, history[3].get())), nullptr);
}

TEST(EventCache, ForgetsEventsThatAreGone) {
    EventCache<int> cache;
    QList<matrix::EventPtr> history = events(200);
    std::map<const matrix::Event*, int> values;
    for (int i = 0; i < history.size(); ++i) {
        cache.put(history[i], i);
        values[history[i].get()] = i;
    }
    // Every other one goes; the entries put next sweep them out from between the others, before the cache
    // is full enough to be rebuilt.
    QList<matrix::EventPtr> alive;
    for (int i = 0; i < history.size(); i += 2) alive.append(history[i]);
    history.clear();
    const QList<matrix::EventPtr> later = events(200);
    for (int i = 0; i < later.size(); ++i) {
        cache.put(later[i], 1000 + i);
        values[later[i].get()] = 1000 + i;
    }
    EXPECT_EQ(cache.size(), 300u);
    expectFound(cache, alive, values);
    expectFound(cache, later, values);

    // Rooms opened and closed, 60,000 events in all: the cache does not grow with each.
    alive.clear();
    for (int room = 0; room < 20; ++room) {
        const QList<matrix::EventPtr> closed = events(3000);
        for (const matrix::EventPtr& event : closed) cache.put(event, room);
    }
    EXPECT_LT(cache.size(), 10'000u);
    expectFound(cache, later, values);

    // A browser that is closed lets go of the rest at once.
    cache.forgetGone();
    EXPECT_EQ(cache.size(), 200u);
    expectFound(cache, later, values);
}

}  // namespace
}  // namespace ostrel::test
