/*
 * Drives the handling of lost sync, from plain functions up to a whole signed-in app. The first
 * test feeds statuses and times into nextSyncHealth by hand and reads the resulting delays; the
 * next pushes updates through a throttle on a fake clock. The Outage tests put a scripted proxy
 * between app and homeserver, take it down or let it answer 502, and have a second user send
 * messages meanwhile. Time is fake there but the replies are not, so the tests alternate between
 * moving the clock and waiting.
 */
#include "core/matrix/sync_health.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/matrix/accounts.h"
#include "core/matrix/catch_up.h"
#include "core/matrix/sync_streams.h"
#include "matrix/errors.h"
#include "matrix/rooms/room.h"
#include "matrix/sync/sync_loop.h"
#include "matrix/timeline/timeline.h"
#include "platform/main_window.h"
#include "platform/preference_store.h"
#include "support/fake_clock.h"
#include "support/matrix_user.h"
#include "support/scripted_server.h"
#include "window/signed_in_app.h"

namespace ostrel::test {
namespace {

using matrix::SyncPhase;
using testing::ElementsAre;

// Taking the error by its own type keeps that type in the exception_ptr, so MatrixError and
// TimeoutError can still be told apart when it is rethrown.
matrix::SyncStatus failure(const auto& error) {
    return {.phase = SyncPhase::error, .error = std::make_exception_ptr(error)};
}

TEST(SyncHealth, CountsOnlyOutagesAndPlansBannerAndReconnects) {
    SyncHealth health;
    // The server did answer with these two, so they leave the health at its default instead of
    // starting an outage.
    for (const int status : {404, 429})
        EXPECT_EQ(nextSyncHealth(health, failure(matrix::MatrixError(status, {})), 0s), SyncHealth());

    // The outage starts at 100s. A banner due in 35s when asked at 110s falls at 145s, which is
    // 45s after the first failure.
    health = nextSyncHealth(health, failure(matrix::MatrixError(502, {})), 100s);
    EXPECT_EQ(reconnectBannerDueIn(health, 110s), 35s);
    EXPECT_EQ(reconnectDueIn(health, 200s, {}), std::nullopt);

    // After the timeout the banner is due at once, although only 10s have passed. The reconnect
    // expected in 20s falls at 130s, 30s after the outage began.
    health = nextSyncHealth(health, failure(TimeoutError()), 110s);
    EXPECT_EQ(reconnectBannerDueIn(health, 110s), 0s);
    EXPECT_EQ(reconnectDueIn(health, 110s, 5s), 20s);
    // Each reconnect doubles the wait, from 60s up to a ceiling of 480s, where it stays.
    // afterReconnect returns the new state, so it has to be assigned.
    for (const Duration backOff : {60s, 120s, 240s, 480s, 480s}) {
        health = health.afterReconnect();
        EXPECT_EQ(reconnectDueIn(health, 500s, 500s), backOff);
    }
    // A count this high would overflow if the wait were simply doubled that often; the ceiling has
    // to hold all the same.
    health.reconnects = 1000;
    EXPECT_EQ(reconnectDueIn(health, 500s, 500s), 480s);
    // One finished sync clears everything, the count of 1000 reconnects included.
    EXPECT_EQ(nextSyncHealth(health, {SyncPhase::finished}, 600s), SyncHealth());
}

TEST(SyncStreams, ABurstGivesItsFirstUpdateAtOnceAndItsLastAfterThePause) {
    FakeClock clock;
    ThrottledSync sync(clock);
    QStringList seen;
    QObject::connect(&sync, &ThrottledSync::updated, [&](const auto& update) { seen << update->nextBatch; });
    const auto push = [&](const QString& batch) { sync.push(std::make_shared<matrix::SyncUpdate>(batch)); };

    // "a" goes out at once; "b" is replaced by "c" while the pause runs, so subscribers miss it.
    for (const QString& batch : QStringList{"a", "b", "c"}) push(batch);
    clock.advance(99ms);
    EXPECT_THAT(seen, ElementsAre(u"a"));
    clock.advance(1ms);
    EXPECT_THAT(seen, ElementsAre(u"a", u"c"));
    // Nothing is waiting after this second pause, so "d" counts as the start of a new burst and
    // goes out without delay.
    clock.advance(100ms);
    push("d");
    EXPECT_THAT(seen, ElementsAre(u"a", u"c", u"d"));
}

TEST(SyncStreams, FollowTheActiveAccountAndOneRoom) {
    SignedInApp app;
    const QString watched = app.user.createRoom();
    const QString other = app.user.createRoom();
    app.start();
    const matrix::Client& first = app.client();
    // Waits on the first account's client even after another account is added, so a message is
    // known to have arrived before the counter is read.
    const auto sendAndReceive = [&](const QString& room) {
        const matrix::EventId id(app.user.sendText(room, "hello"));
        ASSERT_TRUE(eventually([&] { return first.room(matrix::RoomId(room))->lastEvent()->id == id; }));
        settle();
    };
    const auto counter = app.scope().hold(roomSyncProvider, matrix::RoomId(watched));
    sendAndReceive(watched);
    EXPECT_GT(counter->get(), 0);
    // An update for another room does not concern the watched one, but a change of m.direct does,
    // although it names no room.
    EXPECT_FALSE(syncTouchesRoom({.rooms = {{.roomId = matrix::RoomId(other)}}}, matrix::RoomId(watched)));
    EXPECT_TRUE(syncTouchesRoom({.accountData = {{"m.direct", Json::object()}}}, matrix::RoomId(watched)));

    await(app.get(accountsProvider).add());
    sendAndReceive(watched);
    // The first account did receive the message, so zero means that the counter now follows the
    // added account.
    EXPECT_EQ(counter->get(), 0);
}

class Outage : public testing::Test {
protected:
    // The user joins before the app starts, so the room is already there for its first sync.
    void SetUp() override {
        room = other.createRoom();
        other.invite(room, app.user.id);
        app.user.join(room);
        app.start();
        app.room(room);
    }

    /// Lets time pass second by second, giving the network its turn in between.
    bool passTimeUntil(const std::function<bool()>& condition, Duration limit) {
        // The condition is tried before each step, so no time passes if it already holds. One big
        // jump would not do: a retry needs its real reply before the next timer can be set. The
        // last check waits longer, for replies to the final step.
        for (Duration passed{}; passed < limit; passed += 1s) {
            if (eventually(condition, 20ms)) return true;
            clock->advance(1s);
        }
        return eventually(condition);
    }

    // The clock has to move between hidden and resumed, since that gap is the absence. The count
    // is passed on as milliseconds, so 15min becomes 900000.
    void returnAfter(Duration absence) {
        Observable<Lifecycle>& lifecycle = app.get(mainWindowProvider).lifecycle();
        lifecycle.set(Lifecycle::hidden);
        clock->setNow(clock->now().addMSecs(absence.count()));
        lifecycle.set(Lifecycle::resumed);
    }

    /// A restart is the only sync that waits five seconds.
    static bool isRestart(const ServedRequest& sync) { return sync.query("timeout") == "5000"; }
    // Counts over everything the proxy has recorded, so the number adds up through a test.
    qsizetype restarts() const { return std::ranges::count_if(proxy.requests("GET", "/sync$"), isRestart); }

    // Returns only once the app has noticed the failure. It is void because ASSERT_TRUE needs
    // that, and a failed assertion leaves just this function.
    void goDown() {
        proxy.goDown();
        ASSERT_TRUE(eventually([&] { return app.client().sync().status().phase == SyncPhase::error; }));
    }

    const CatchUpState& card() { return app.get(catchUpProvider).get(); }

    // Members are built in this order: app takes the proxy's address and the clock, so both must
    // come before it.
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(QDateTime::currentDateTime());
    ScriptedServer proxy{{.upstream = sharedHomeserver()}};
    const RawUser other = RawUser::create("other");
    SignedInApp app{{.via = proxy.url(),
                     .prepare = [this](ProviderScope& scope) { scope.override(clockProvider, clock); }}};
    QString room;
};

TEST_F(Outage, ShowsTheBannerReconnectsAndLosesNothing) {
    const ReconnectingController& reconnecting = app.get(isReconnectingProvider);
    goDown();
    proxy.goUp();
    // The connection is back but each sync gets a 502, which still counts as an outage. The banner
    // must come within its 45s, before any restart.
    proxy.on("GET", "/sync$", script::matrixError(502, "M_UNKNOWN"));
    EXPECT_FALSE(reconnecting.get());
    ASSERT_TRUE(passTimeUntil([&] { return reconnecting.get(); }, 45s));
    app->waitFor("Reconnecting…");
    EXPECT_EQ(restarts(), 0);
    ASSERT_TRUE(passTimeUntil([&] { return restarts() == 1; }, 60s));

    // Sent while syncs are still refused, so these two can only arrive after the recovery.
    other.sendText(room, "one");
    other.sendText(room, "two");
    proxy.clearRules();
    ASSERT_TRUE(passTimeUntil([&] { return !reconnecting.get(); }, 60s));
    app->waitUntilGone("Reconnecting…");
    EXPECT_THAT(bodies(*await(app.room(room).openTimeline())), ElementsAre(u"one", u"two"));
}

TEST_F(Outage, ComingBackAfterALongAbsenceCountsWhatArrives) {
    goDown();
    for (const QString& body : QStringList{"one", "two", "three"}) other.sendText(room, body);
    app.user.sendText(room, "my own");

    returnAfter(15min);
    EXPECT_EQ(card().phase, CatchUpPhase::running);
    ASSERT_TRUE(eventually([&] { return card().phase == CatchUpPhase::failed; }));
    app->waitFor("Catching up paused");

    // The background sync must not get through before the retry.
    proxy.on("GET", "/sync$", [](Exchange& exchange) {
        // Only the restart gets through; other syncs fail, so the counted messages must have come
        // with the restart.
        isRestart(exchange.request) ? exchange.forward() : exchange.answer({.status = 502});
    });
    // The rule is in place before the proxy is up, or a background sync could slip through first.
    proxy.goUp();
    app.get(catchUpProvider).retry();
    ASSERT_TRUE(eventually([&] { return card().phase == CatchUpPhase::done; }));
    // Four messages arrive, but the user's own is not counted.
    EXPECT_EQ(card().messages, 3);
    EXPECT_EQ(card().rooms, 1);
    app->waitForPart("3 new messages in 1 chat");
    EXPECT_THAT(bodies(*await(app.room(room).openTimeline())),
                ElementsAre(u"one", u"two", u"three", u"my own"));
    clock->advance(5s);
    EXPECT_EQ(card(), CatchUpState());
}

TEST_F(Outage, AShortAbsenceRestartsTheSyncQuietlyAndAStoredOneOutlastsARestart) {
    returnAfter(59s);
    EXPECT_TRUE(app.client().sync().isSyncingInBackground());
    // Only one more second away, yet now a restart follows: the clock has moved 60s in all, so the
    // length of the latest absence alone does not decide.
    returnAfter(1s);
    ASSERT_TRUE(eventually([&] { return restarts() == 1; }));
    EXPECT_EQ(card(), CatchUpState());

    app.quit();
    other.sendText(room, "while away");
    // The hour passes while the app is closed, so the new start must work out the absence from
    // what the last run stored.
    clock->setNow(clock->now().addSecs(3600));
    app.start();
    ASSERT_TRUE(eventually([&] { return card().phase == CatchUpPhase::done; }));
    EXPECT_EQ(card().messages, 1);
}

}  // namespace
}  // namespace ostrel::test
