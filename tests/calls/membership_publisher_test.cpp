/*
 * Checks how a device's call membership is written to the room state, kept alive, restored and
 * withdrawn. The first group runs on the real clock, because there the server itself times the
 * delayed leave. The MembershipRefresh tests move a fake clock over hours and send the client
 * through a scripted proxy, which answers the versions request, and so settles whether delayed
 * events are used, and refuses state writes on demand. A publisher is not wired to the sync here:
 * after a foreign event has arrived, a test calls membershipsChanged() itself.
 */
#include "features/call/backend/membership_publisher.h"

#include "calls/console_lines.h"
#include "features/call/rtc/call_member.h"
#include "matrix/event.h"
#include "matrix/rooms/room.h"
#include "support/await.h"
#include "support/call_rig.h"
#include "support/fake_clock.h"
#include "support/matrix_user.h"

namespace ostrel::test {
namespace {

using call::CallMembershipPublisher;
using call::kCallMemberType;

// Lowers the level for sending call memberships to 0. State events ask for level 50 by default, so
// without this an ordinary member like mallory could not write one.
Json everyoneMayCall() {
    return Json::object(
        {{"power_level_content_override", Json::object({{"events", Json::object({{kCallMemberType, 0}})}})}});
}

class MembershipPublisherTest : public testing::Test {
protected:
    /// What the server holds under the state key; {} when nothing or an empty content.
    Json atServer(const QString& stateKey) const {
        // Room ids and state keys hold characters such as "!", ":" and "@", so each part is
        // escaped by itself before it goes into the path.
        const auto encoded = [](const QString& part) {
            return QString::fromLatin1(QUrl::toPercentEncoding(part));
        };
        const auto answer =
            alice.raw.tryRequest("GET", "v3/rooms/" + encoded(roomId) + "/state/" +
                                            QLatin1String(kCallMemberType) + "/" + encoded(stateKey));
        return answer.status == 200 ? answer.body : Json::object();
    }

    // The order is that of construction: alice needs the rig's homeserver, the room id needs
    // alice, and `room` refers to a room that alice's client holds.
    CallRig rig;
    MatrixUser alice{RawUser::create("alice", rig.homeserver())};
    QString roomId = alice.raw.createRoom(everyoneMayCall());
    matrix::Room& room = alice.room(roomId);
    SystemClock clock;
    call::LivekitFocus focus{rig.focus().toString()};
};

TEST_F(MembershipPublisherTest, theFirstMembershipNamesTheDeviceAndLastsFourHoursWithoutACreationTime) {
    CallMembershipPublisher publisher(room, focus, true, clock);
    const matrix::EventId event = await(publisher.join());
    EXPECT_FALSE(event.isEmpty());
    // Matrix accepts a state key that begins with "@" only if it is the sender's own user id. With
    // a device appended it no longer is, hence the "_" in front.
    EXPECT_EQ(publisher.stateKey(), '_' + alice.raw.id + '_' + alice->deviceId() + "_m.call");
    const Json content = atServer(publisher.stateKey());
    // Four hours in milliseconds, 4 x 3600 x 1000, written out so that a change of the constant
    // shows up here.
    EXPECT_EQ(content["expires"].toInt(), 14'400'000);
    // A first publication can do without it, as the event's own time marks the beginning. A
    // refresh has to add it, which the refresh test further down checks.
    EXPECT_FALSE(content["created_ts"].exists());
    EXPECT_EQ(content["device_id"].toString(), alice->deviceId());
    EXPECT_EQ(content["foci_preferred"].at(0)["livekit_service_url"].toString(), focus.livekitServiceUrl);

    await(publisher.leave());
    // State can be replaced but not taken away, so having left shows as an empty content under the
    // same key.
    EXPECT_EQ(atServer(publisher.stateKey()).view().size(), 0);
}

TEST_F(MembershipPublisherTest, aDeviceThatStopsWithoutLeavingDropsOutWithinTenSeconds) {
    // Held by pointer so that the test can end it without calling leave().
    auto publisher = std::make_unique<CallMembershipPublisher>(room, focus, false, clock);
    await(publisher->join());
    const QString key = publisher->stateKey();
    // One second longer than the delay after which the server would carry out the leave. The
    // membership still stands only because the publisher has put the leave off in the meantime.
    await(clock.sleep(CallMembershipPublisher::kDelayedLeave + 1s));
    EXPECT_GT(atServer(key).view().size(), 0) << "renewed while it runs";
    // Read before the reset, so that the time measured cannot come out too short.
    const auto stopped = clock.elapsed();
    publisher.reset();
    ASSERT_TRUE(checkUntil([&] { return atServer(key).view().size() == 0; }));
    const auto took = clock.elapsed() - stopped;
    EXPECT_LE(took, 10s);
    // At the moment of stopping, up to one kRenewal of the delay may already have passed since it
    // was last put off. The leave can thus come that much earlier than kDelayedLeave, but no
    // sooner.
    EXPECT_GE(took, CallMembershipPublisher::kDelayedLeave - CallMembershipPublisher::kRenewal);
}

TEST_F(MembershipPublisherTest, aMembershipThatAnotherMemberOverwroteIsPublishedAgain) {
    const RawUser mallory = RawUser::create("mallory", rig.homeserver());
    alice.raw.invite(roomId, mallory.id);
    mallory.join(roomId);
    CallMembershipPublisher publisher(room, focus, false, clock);
    await(publisher.join());

    // The server lets a key that begins with "_" through.
    mallory.setState(roomId, QString::fromLatin1(kCallMemberType), Json::object({{"application", "m.call"}}),
                     publisher.stateKey());
    // The client must have synced mallory's event before the publisher is told to look, or it
    // could still find alice's own event in place.
    ASSERT_TRUE(eventually([&] {
        const auto event = room.state(QString::fromLatin1(kCallMemberType), publisher.stateKey());
        return event && event->sender.toString() == mallory.id;
    }));
    publisher.membershipsChanged();
    ASSERT_TRUE(checkUntil(
        [&] { return atServer(publisher.stateKey())["device_id"].toString() == alice->deviceId(); }));
    await(publisher.leave());
}

}  // namespace
}  // namespace ostrel::test

namespace ostrel::test {
namespace {

// Without delayed events at the server, so that only the refresh runs while time is moved on.
TEST(MembershipRefresh, aFailedRefreshIsTriedAgainSoonAndTheCountRisesOnlyWithSuccess) {
    CallRig rig;
    ScriptedServer proxy{{.upstream = rig.homeserver()}};
    proxy.on("GET", "/versions$",
             script::json(Json::parse(R"({"versions":["v1.11"],"unstable_features":{}})")));
    // The client goes by way of the proxy, so that its writes can be counted and refused.
    MatrixUser alice{RawUser::create("alice", rig.homeserver()), {.via = proxy.url()}};
    const QString roomId = alice.raw.createRoom(everyoneMayCall());
    FakeClock clock;
    CallMembershipPublisher publisher(alice.room(roomId), {rig.focus().toString()}, false, clock);
    // The fake clock stands still during join(), so the refresh's created_ts can be compared with
    // this value exactly.
    const qint64 joinedAt = clock.now().toMSecsSinceEpoch();
    await(publisher.join());
    const QString statePath = "/state/" + QLatin1String(kCallMemberType) + "/";
    const auto sent = [&] { return proxy.requests("PUT", statePath); };
    // Time moves on in steps, since each answer takes real time to arrive.
    const auto sentAfterSteps = [&](qsizetype count, Duration step) {
        // Each poll moves the clock on by one step. The count has to match exactly, so writes that
        // run past it make the wait fail.
        return eventually([&] {
            clock.advance(step);
            return sent().size() == count;
        });
    };
    ASSERT_EQ(sent().size(), 1);

    // Refuses the next write alone; the one after it goes through to the server again.
    proxy.once("PUT", statePath, script::matrixError(502, "M_UNKNOWN"));
    // The refresh falls due at 3 h 55 min, and this stops at 3 h 54 min. The last minute passes in
    // steps of 1 s, which fixes the time of the failed attempt closely.
    clock.advance(4h - CallMembershipPublisher::kRefreshLead - 1min);
    ASSERT_TRUE(sentAfterSteps(2, 1s));
    const auto failedAt = clock.elapsed();
    ASSERT_TRUE(sentAfterSteps(3, 1s));
    // The 5 s on top allow for steps made while an answer was still under way.
    EXPECT_LE(clock.elapsed() - failedAt, CallMembershipPublisher::kRefreshRetry + 5s);
    const Json refreshed = sent().last().json();
    // The refused write does not count: after two successful publications the claim is 2 x 4 h = 8
    // h from the join, not 12 h.
    EXPECT_EQ(refreshed["expires"].toInt(), 2 * call::kMembershipExpiryMs);
    EXPECT_EQ(refreshed["created_ts"].toInt(), joinedAt);

    // The next refresh is hours away, hence steps of a minute. created_ts stays at the join, so
    // each success has to add a whole lifetime: 12 h after the third.
    ASSERT_TRUE(sentAfterSteps(4, 1min));
    EXPECT_EQ(sent().last().json()["expires"].toInt(), 3 * call::kMembershipExpiryMs);
}

// State writes fail from 3 h 54 min to 4 h 14 min: through the refresh at 3 h 55 min and the mark itself.
TEST(MembershipRefresh, anOutageAcrossTheFourHourMarkEndsWithTheDeviceAMemberAgainAndForGood) {
    CallRig rig;
    ScriptedServer proxy{{.upstream = rig.homeserver()}};
    proxy.on("GET", "/versions$",
             script::json(Json::parse(R"({"versions":["v1.11"],"unstable_features":{}})")));
    const QString statePath = "/state/" + QLatin1String(kCallMemberType) + "/";
    bool failing = false;
    // The flag is read anew at each request, so the outage can begin and end in the middle of the
    // test.
    proxy.on("PUT", statePath, [&](Exchange& exchange) {
        failing ? script::matrixError(502, "M_UNKNOWN")(exchange) : exchange.forward();
    });
    MatrixUser alice{RawUser::create("alice", rig.homeserver()), {.via = proxy.url()}};
    const QString roomId = alice.raw.createRoom(everyoneMayCall());
    const RawUser mallory = RawUser::create("mallory", rig.homeserver());
    alice.raw.invite(roomId, mallory.id);
    mallory.join(roomId);
    FakeClock clock;
    matrix::Room& room = alice.room(roomId);
    CallMembershipPublisher publisher(room, {rig.focus().toString()}, false, clock);
    const qint64 joinedAt = clock.now().toMSecsSinceEpoch();
    await(publisher.join());

    const auto sent = [&] { return proxy.requests("PUT", statePath).size(); };
    // Time moves on in steps, since each answer takes real time to arrive.
    const auto passTo = [&](Duration until, Duration step) {
        ASSERT_TRUE(eventually([&] {
            // Does not step past the target: at 3 h, with a step of 1 h and a target of 3 h 54
            // min, the clock moves by 54 min.
            clock.advance(std::min(step, until - clock.elapsed()));
            return clock.elapsed() >= until;
        }));
    };
    // As every other member reads the membership at the server now.
    const auto isMemberNow = [&] {
        const auto encoded = [](const QString& part) {
            return QString::fromLatin1(QUrl::toPercentEncoding(part));
        };
        const Json content = alice.raw.request("GET", "v3/rooms/" + encoded(roomId) + "/state/" +
                                                          QLatin1String(kCallMemberType) + "/" +
                                                          encoded(publisher.stateKey()));
        const auto member = call::parseCallMember(content, publisher.stateKey(), matrix::UserId(alice.raw.id),
                                                  clock.now().toMSecsSinceEpoch());
        // A first publication carries no created_ts, so joinedAt takes its place. With a claim of
        // 4 h, the sum lies 14 min in the past at 4 h 14 min, and the device no longer counts as a
        // member.
        return member && content["created_ts"].toInt(joinedAt) + content["expires"].toInt() >
                             clock.now().toMSecsSinceEpoch();
    };

    passTo(3h + 54min, 1h);
    failing = true;
    // Short steps let the refresh and its repeated attempts run and be refused one after another
    // while the outage lasts.
    passTo(4h + 14min, 10s);
    EXPECT_FALSE(isMemberNow());
    failing = false;

    // Another member overwrites the membership before the refresh has gone through: what is sent again
    // reaches past the mark that is behind.
    mallory.setState(roomId, QString::fromLatin1(kCallMemberType), Json::object({{"application", "m.call"}}),
                     publisher.stateKey());
    ASSERT_TRUE(eventually([&] {
        const auto event = room.state(QString::fromLatin1(kCallMemberType), publisher.stateKey());
        return event && event->sender.toString() == mallory.id;
    }));
    // Taken before the publisher is told, so that the wait below is met by a write made in answer
    // to the overwriting.
    const auto before = sent();
    publisher.membershipsChanged();
    ASSERT_TRUE(eventually([&] { return sent() > before; }));
    ASSERT_TRUE(checkUntil([&] { return isMemberNow(); }));

    // The first four checks lie 10 min before and after the 8 h and 12 h marks, where a claim of
    // two or three lifetimes would end. The last shows that the refreshing goes on long after
    // them.
    for (const Duration check : {Duration(7h + 50min), Duration(8h + 10min), Duration(11h + 50min),
                                 Duration(12h + 10min), Duration(20h)}) {
        passTo(check, 1min);
        EXPECT_TRUE(checkUntil([&] { return isMemberNow(); })) << "at " << check.count() << " ms";
    }
}

// A server that refuses every write: the delayed leave, the refresh and the leave each say so on the console,
// where a bug report finds them.
TEST(MembershipRefresh, eachWriteThatTheServerRefusesIsToldOnTheConsole) {
    const QString kRefused = "Scripted failure";
    const ConsoleLines console;
    CallRig rig;
    ScriptedServer proxy{{.upstream = rig.homeserver()}};
    // Delayed events are announced here, so that the publisher tries to schedule a leave at all.
    proxy.on("GET", "/versions$",
             script::json(
                 Json::parse(R"({"versions":["v1.11"],"unstable_features":{"org.matrix.msc4140":true}})")));
    bool failing = false;
    proxy.on("PUT", "/state/" + QLatin1String(kCallMemberType) + "/", [&](Exchange& exchange) {
        // A delayed leave goes to the same path as the membership and is told apart by the delay
        // in its query. It is refused from the start, while the membership itself gets through and
        // join() succeeds.
        const bool delayed = !exchange.request.query("org.matrix.msc4140.delay").isEmpty();
        failing || delayed ? script::matrixError(502, "M_UNKNOWN")(exchange) : exchange.forward();
    });
    MatrixUser alice{RawUser::create("alice", rig.homeserver()), {.via = proxy.url()}};
    FakeClock clock;
    CallMembershipPublisher publisher(alice.room(alice.raw.createRoom(everyoneMayCall())),
                                      {rig.focus().toString()}, false, clock);
    await(publisher.join());
    EXPECT_TRUE(console.told("Ostrel: delayed call leave not scheduled (", kRefused));

    failing = true;
    clock.advance(4h - CallMembershipPublisher::kRefreshLead);
    EXPECT_TRUE(
        eventually([&] { return console.told("Ostrel: call membership refresh failed (", kRefused); }));
    // The refused write must not make leave() throw, as that would end the test here; the console
    // line is the sign of the failure.
    await(publisher.leave());
    EXPECT_TRUE(console.told("Ostrel: call leave failed (", kRefused));
}

}  // namespace
}  // namespace ostrel::test
