/*
 * Moves a fake clock past several midnights and checks on which dates the timer calls.
 */
#include "base/clock.h"

#include <gmock/gmock.h>

#include "support/fake_clock.h"

namespace ostrel::test {
namespace {

using testing::ElementsAre;

TEST(Timer, CallsAtEachMidnightAndNeverBefore) {
    FakeClock clock(QDateTime({2026, 3, 10}, {23, 59, 59}));
    Timer timer(clock);
    QList<QDate> days;
    timer.startEachMidnight([&] { days.append(clock.now().date()); });

    // Midnight is 1000 ms away, so 999 ms give nothing.
    clock.advance(999ms);
    EXPECT_THAT(days, testing::IsEmpty());
    clock.advance(1ms);
    clock.advance(24h - 1ms);
    EXPECT_THAT(days, ElementsAre(QDate(2026, 3, 11)));
    clock.advance(1ms);
    EXPECT_THAT(days, ElementsAre(QDate(2026, 3, 11), QDate(2026, 3, 12)));

    // The wall clock goes back a minute, so the timer wakes before midnight, and waits on.
    clock.setNow(clock.now().addSecs(-60));
    // From 23:59 on the 11th to 23:59 on the 12th. This passes the midnight of the 12th again,
    // which is not reported twice.
    clock.advance(24h);
    EXPECT_EQ(days.size(), 2);
    clock.advance(60s);
    EXPECT_THAT(days, ElementsAre(QDate(2026, 3, 11), QDate(2026, 3, 12), QDate(2026, 3, 13)));

    timer.stop();
    clock.advance(48h);
    EXPECT_EQ(days.size(), 3);
}

}  // namespace
}  // namespace ostrel::test
