/*
 * Checks that jobs share one thread apart from the caller's, even after one of them has thrown.
 */
#include "base/side_thread.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace ostrel::test {
namespace {

TEST(SideThread, RunsEachJobOnTheSameOtherThreadAndPassesOnWhatItThrows) {
    SideThread side;
    std::thread::id first;
    std::thread::id second;
    side.run([&] { first = std::this_thread::get_id(); });
    // The ids are read without a lock, so `run` must return only after its job has ended.
    EXPECT_THROW(side.run([] { throw std::runtime_error("broken"); }), std::runtime_error);
    side.run([&] { second = std::this_thread::get_id(); });
    EXPECT_NE(first, std::this_thread::get_id());
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace ostrel::test
