/*
 * Checks that a fixed stock of waiting threads gives each job its own thread and returns its
 * result or exception through a future.
 */
#include "base/standby_threads.h"

#include <gtest/gtest.h>

#include <latch>
#include <stdexcept>
#include <thread>

namespace ostrel::test {
namespace {

using namespace std::chrono_literals;

TEST(StandbyThreads, RunsEachJobOnAThreadOfItsOwnAndHandsBackItsOutcome) {
    StandbyThreads threads(3);
    EXPECT_EQ(threads.idle(), 3);
    // Each of the two waits for the other, which only threads of their own get past.
    std::latch both(2);
    const auto meet = [&both] {
        both.arrive_and_wait();
        return std::this_thread::get_id();
    };
    auto first = threads.run(meet);
    auto second = threads.run(meet);
    auto failing = threads.run([]() -> int { throw std::runtime_error("no"); });
    // A thread stops counting as idle as soon as `run` takes it, whether or not its job has
    // finished.
    EXPECT_EQ(threads.idle(), 0);
    ASSERT_EQ(first.wait_for(10s), std::future_status::ready);
    ASSERT_EQ(second.wait_for(10s), std::future_status::ready);
    const std::thread::id one = first.get();
    EXPECT_NE(one, second.get());
    EXPECT_NE(one, std::this_thread::get_id());
    EXPECT_THROW(failing.get(), std::runtime_error);
    // The three jobs have ended by now, yet `run` itself throws: a used thread does not return to
    // the stock.
    EXPECT_THROW(threads.run([] {}), std::logic_error);
}

}  // namespace
}  // namespace ostrel::test
