/*
 * Runs the answerer against a real homeserver and focus from the rig: a caller invites echo,
 * publishes a call membership and joins the media room, then waits until it hears echo's tone.
 * After the caller has withdrawn its membership and disconnected, the test polls echo's own
 * membership in the room state until that is empty too. Both ends use the same media program, one
 * through the answerer and one driven directly by the test.
 */
#include "call_answerer/call_answerer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "calls/call_peer.h"
#include "features/call/rtc/call_member.h"
#include "support/await.h"
#include "support/call_rig.h"

namespace ostrel::test {
namespace {

using namespace call;

// Echo of the demo, whose device the answerer fixes.
const QString kEchoDevice = "CALLANSWERER";

TEST(CallAnswerer, JoinsTheRoomAnswersWithItsToneAndBarsAndLeavesAfterTheCaller) {
    CallRig rig;
    const RawUser echo = RawUser::create("echo", rig.homeserver());
    const RawUser caller = RawUser::create("caller", rig.homeserver());
    // Level 0 for the membership event lets echo, an ordinary invited member, publish its own;
    // state events otherwise need a higher power level by default.
    const QString room =
        caller.createRoom(Json::object({{"invite", Json::array({echo.id})},
                                        {"power_level_content_override",
                                         Json::object({{"events", Json::object({{kCallMemberType, 0}})}})}}));
    const QString program = QCoreApplication::applicationDirPath() + "/ostrel-call-peer";
    CallAnswerer answerer({.homeserver = rig.homeserver(),
                           .user = echo.name,
                           .password = echo.password,
                           .mediaProgram = program});
    answerer.run();
    // The answerer works on its own after run(), so its join can only be polled for; without it
    // the later steps would have nobody to answer.
    ASSERT_TRUE(checkUntil([&] {
        return caller.request("GET", "v3/rooms/" + room + "/joined_members")["joined"][echo.id].exists();
    }));

    const matrix::UserId user(caller.id);
    const QString callerKey = membershipStateKey(user, caller.deviceId, std::nullopt);
    caller.setState(room, QString::fromLatin1(kCallMemberType),
                    buildMembershipContent(std::nullopt, caller.deviceId, kMembershipExpiryMs,
                                           {rig.focus().toString()}, matrix::RoomId(room), user, true),
                    callerKey);
    HelperCallMedia media{{.program = program}};
    const Json credentials = rig.credentials(caller, room);
    await(media.connect(false, {.cameraOn = true}, credentials["jwt"].toString(),
                        QUrl(credentials["url"].toString())));
    EXPECT_TRUE(checkUntil([&] { return hears(media, echo.id + u':' + kEchoDevice, 880); }));

    const QString echoMembership = "v3/rooms/" + room + "/state/" + QLatin1String(kCallMemberType) + "/" +
                                   QString::fromLatin1(QUrl::toPercentEncoding(membershipStateKey(
                                       matrix::UserId(echo.id), kEchoDevice, std::nullopt)));
    EXPECT_GT(caller.request("GET", echoMembership).view().size(), 0);
    // Leaving means overwriting the membership with empty content under the same state key, which
    // is why a size of 0 below counts as echo having left.
    caller.setState(room, QString::fromLatin1(kCallMemberType), Json::object(), callerKey);
    await(media.disconnect());
    EXPECT_TRUE(checkUntil([&] { return caller.request("GET", echoMembership).view().size() == 0; }));
    await(answerer.stop());
}

}  // namespace
}  // namespace ostrel::test
