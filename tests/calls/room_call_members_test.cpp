/*
 * Checks the list of call members worked out from the room state, above all that it changes
 * through the passing of time as well as through events. Memberships are real state events that
 * travel through the homeserver and the sync, which triggers recompute(), while expiry follows a
 * fake clock.
 */
#include "features/call/rtc/room_call_members.h"

#include "features/call/rtc/call_member.h"
#include "matrix/client.h"
#include "matrix/sync/sync_loop.h"
#include "support/await.h"
#include "support/call_rig.h"
#include "support/fake_clock.h"
#include "support/matrix_user.h"

namespace ostrel::test {
namespace {

using call::kCallMemberType;
using call::kMembershipExpiryMs;
using call::RoomCallMembers;

class RoomCallMembersTest : public testing::Test {
protected:
    // The list hears of new state through the first connection alone; the second counts how often
    // it reports a change.
    RoomCallMembersTest() {
        QObject::connect(&alice->sync(), &matrix::SyncLoop::updated, &members, &RoomCallMembers::recompute);
        QObject::connect(&members, &RoomCallMembers::changed, [this] { ++changes; });
    }

    /// Alice's membership on another device, sent now, that began `age` ago and claims `expires`.
    void publish(Duration age, qint64 expires) {
        const qint64 now = clock.now().toMSecsSinceEpoch();
        // The event is sent now, but its content claims an earlier beginning: begun 3 h 59 min ago
        // with a lifetime of 4 h, it has one minute left.
        const Json content = call::buildMembershipContent(now - age.count(), "PHONE", expires, focus,
                                                          matrix::RoomId(roomId), alice.id(), false);
        alice.raw.setState(roomId, QString::fromLatin1(kCallMemberType), content,
                           '_' + alice.raw.id + "_PHONE_m.call");
    }

    CallRig rig;
    MatrixUser alice{RawUser::create("alice", rig.homeserver())};
    QString roomId = alice.raw.createRoom();
    matrix::Room& room = alice.room(roomId);
    // Starts at the real time, since the homeserver stamps the events with it.
    FakeClock clock{QDateTime::currentDateTime()};
    RoomCallMembers members{[this] { return &room; }, clock};
    call::LivekitFocus focus{rig.focus().toString()};
    int changes = 0;
};

TEST_F(RoomCallMembersTest, aMembershipThatRunsOutLeavesWithoutAnyEvent) {
    EXPECT_TRUE(members.get().isEmpty());
    publish(std::chrono::milliseconds(kMembershipExpiryMs) - 60s, kMembershipExpiryMs);
    ASSERT_TRUE(eventually([&] { return members.get().size() == 1; }));
    EXPECT_EQ(members.get().front().deviceId, "PHONE");

    // One minute is left: after 59 s the member is still listed, and after 61 s it is gone
    // although nothing was synced.
    clock.advance(59s);
    EXPECT_EQ(members.get().size(), 1);
    clock.advance(2s);
    EXPECT_TRUE(members.get().isEmpty());
    // One change for the arrival and one for the expiry; the step in between reports none.
    EXPECT_EQ(changes, 2);
}

TEST_F(RoomCallMembersTest, aRefreshMovesTheExpiryOnAndCountsAsAChange) {
    publish(std::chrono::milliseconds(kMembershipExpiryMs) - 60s, kMembershipExpiryMs);
    ASSERT_TRUE(eventually([&] { return members.get().size() == 1; }));
    const qint64 first = members.get().front().expiresAt;

    // The refresh keeps the creation time and extends the lifetime by another publication's.
    publish(std::chrono::milliseconds(kMembershipExpiryMs) - 60s, 2 * kMembershipExpiryMs);
    ASSERT_TRUE(eventually([&] { return members.get().front().expiresAt > first; }));
    // The same device is listed before and after, yet the later expiry counts as a second change.
    EXPECT_EQ(changes, 2);
    // The first claim would have ended after 60 s, so the member is still listed because of the
    // refreshed one.
    clock.advance(120s);
    EXPECT_EQ(members.get().size(), 1);
    // The refreshed claim runs 8 h from a beginning 3 h 59 min before sending, so 4 h 1 min
    // remained. The clock now stands 4 h 2 min after sending.
    clock.advance(std::chrono::milliseconds(kMembershipExpiryMs));
    EXPECT_TRUE(members.get().isEmpty()) << "a claim is cut at one publication and its grace after sending";
}

}  // namespace
}  // namespace ostrel::test
