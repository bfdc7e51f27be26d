/*
 * Runs two users against a real homeserver: in a fresh room Bob may not join calls, Alice enables
 * them for everyone, and both the stored power levels and Bob's synced view are checked.
 */
#include "features/call/rtc/call_member.h"
#include "features/call/rtc/call_permissions.h"
#include "matrix/rooms/room.h"
#include "support/await.h"
#include "support/matrix_user.h"

namespace ostrel::test {
namespace {

TEST(EnableCalls, everyoneMayJoinCallsAndTheRestOfThePowerLevelsStays) {
    MatrixUser alice;
    MatrixUser bob;
    const QString roomId = alice.raw.createRoom(Json::object({{"invite", Json::array({bob.raw.id})}}));
    bob.raw.join(roomId);
    matrix::Room& bobsRoom = bob.room(roomId);
    ASSERT_TRUE(eventually([&] { return bobsRoom.membership() == matrix::Membership::join; }));
    EXPECT_FALSE(call::canJoinCalls(bobsRoom));

    await(call::enableCallsForEveryone(alice.room(roomId)));
    const Json levels =
        alice.raw.request("GET", "v3/rooms/" + QString::fromLatin1(QUrl::toPercentEncoding(roomId)) +
                                     "/state/m.room.power_levels/");
    // The fallback of -1 tells a missing entry from a level of 0 that was really written.
    EXPECT_EQ(levels["events"][call::kCallMemberType].toInt(-1), 0);
    EXPECT_EQ(levels["users"][alice.raw.id].toInt(), 100);
    EXPECT_EQ(levels["events"]["m.room.power_levels"].toInt(), 100);
    EXPECT_TRUE(call::canJoinCalls(alice.room(roomId)));
    // Bob's client learns of the new levels only through its sync, hence the wait.
    ASSERT_TRUE(eventually([&] { return call::canJoinCalls(bobsRoom); }));
}

}  // namespace
}  // namespace ostrel::test
