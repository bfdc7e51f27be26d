// The call screens with the real media helper, against the call peer on a rig of the test's own.
#include <gtest/gtest.h>

#include "calls/call_peer.h"
#include "calls/colour_chart.h"
#include "core/matrix/accounts.h"
#include "core/router/locations.h"
#include "core/router/router.h"
#include "features/call/backend/focus_directory.h"
#include "features/call/backend/matrix_call_backend.h"
#include "features/call/controller/call_controller.h"
#include "features/call/rtc/call_events.h"
#include "features/call/rtc/call_member.h"
#include "matrix/rooms/room.h"
#include "support/await.h"
#include "window/signed_in_app.h"

namespace ostrel::test {
namespace {

using namespace call;

constexpr int kOstrelTone = 440;
constexpr int kPeerTone = 880;

/// Calls of the application on the rig, whose media helper sends a tone in place of the microphone.
void useToneMedia(ProviderScope& scope) {
    // The accounts are made with the application's calls, so they are asked for only once a call needs them.
    scope.override(
        callBackendProvider,
        std::make_shared<MatrixCallBackend>(
            [&scope](const QString& account) { return scope.get(accountsProvider).state().find(account); },
            [] {
                return std::make_unique<HelperCallMedia>(
                    HelperCallMedia::Options{.arguments = {"--test-tone", QString::number(kOstrelTone)}});
            },
            scope.get(focusDirectoryProvider), scope.get(clockProvider)));
}

/// Bob's direct chat with the user, encrypted, where both may join calls; Bob is in its call.
class CallWindow : public testing::Test {
protected:
    CallWindow() {
        app.user.join(room);
        app.user.request("PUT", "v3/user/" + app.user.id + "/account_data/m.direct",
                         Json::object({{bob.id, Json::array({room})}}));
        // Bob's device comes after the application's, so that it shares its room keys with it.
        app.start();
        app.room(room);
        other = std::make_unique<CallPeer>(bob, rig, room);
        other->peer.knowDevice(app.user, app.client().deviceId());
        membership = other->joinCall({rig.focus().toString()});
    }

    HelperCallMedia& ostrelMedia() {
        return dynamic_cast<HelperCallMedia&>(app.get(callControllerProvider).session()->media());
    }
    QString ostrelIdentity() { return app.user.id + u':' + app.client().deviceId(); }

    /// Once the application has joined: the keys go both ways, as clients send them to a new member.
    void exchangeKeys() {
        other->sendKey(app.user.id, app.client().deviceId());
        other->takeKey();
    }

    /// Rings the user, from Bob's device in the call; returns the ring's event id.
    QString ring() {
        Json content =
            buildRingContent(matrix::EventId(membership), QDateTime::currentMSecsSinceEpoch(), true);
        content.set("m.mentions", Json::object({{"user_ids", Json::array({app.user.id})}}));
        return other->peer.send(room, QString::fromLatin1(kRingType), content);
    }

    /// The user's decline that Bob can read, relating to `ring`.
    bool declined(const QString& ring) {
        const Json encrypted = bob.events(room, "m.room.encrypted");
        for (const JsonView event : encrypted.view().elements()) {
            if (event["sender"].toString() != app.user.id) continue;
            const Json read = other->peer.read(room, event["event_id"].toString());
            if (read["type"].toString() == QString::fromLatin1(kDeclineType) &&
                read["content"]["m.relates_to"]["event_id"].toString() == ring)
                return true;
        }
        return false;
    }

    CallRig rig;
    RawUser bob = RawUser::create("bob", rig.homeserver());
    SignedInApp app{RawUser::create("alice", rig.homeserver()), {.prepare = useToneMedia}};
    QString room = bob.createRoom(Json::object(
        {{"invite", Json::array({app.user.id})},
         {"is_direct", true},
         {"initial_state",
          Json::array({Json::object({{"type", "m.room.encryption"},
                                     {"content", Json::object({{"algorithm", "m.megolm.v1.aes-sha2"}})}})})},
         {"power_level_content_override",
          Json::object({{"events", Json::object({{kCallMemberType, 0}})}})}}));
    std::unique_ptr<CallPeer> other;
    QString membership;
};

TEST_F(CallWindow, theCalleeDeclinesOneRingAndAnswersTheNextAndBothHearEachOtherUntilTheCallerHangsUp) {
    const QString first = ring();
    app->waitFor("Incoming video call");
    app->click("Decline");
    app->waitUntilGone("Incoming video call");
    EXPECT_TRUE(checkUntil([&] { return declined(first); })) << "the caller reads the decline of its ring";

    ring();
    app->waitFor("Incoming video call");
    app->click("Accept without video");
    app->waitFor("Hang up");
    EXPECT_EQ(app.get(routerProvider).location(), callLocation(matrix::RoomId(room)));
    app->waitFor("0:01");
    exchangeKeys();
    EXPECT_TRUE(checkUntil([&] {
        const Json heard = await(other->media.reception())[ostrelIdentity()];
        return heard["loudFrames"].toInt() > 100 && std::abs(heard["hz"].toInt() - kOstrelTone) < 20;
    })) << "the caller hears the callee";
    EXPECT_TRUE(checkUntil([&] { return hears(ostrelMedia(), other->identity(), kPeerTone); }))
        << "the callee hears and sees the caller";

    other->leaveCall();
    app->waitFor("The other side hung up.");
    EXPECT_TRUE(
        eventually([&] { return app.get(routerProvider).location() != callLocation(matrix::RoomId(room)); }));
}

TEST_F(CallWindow, aWindowChosenInThePickerReachesTheCallerInItsColours) {
    // On the display of the application's window, below it.
    const ChartWindow chart("Quarterly figures", 100, 800, 640, 360);
    app.openRoom(room);
    app->click("Voice call");
    app->waitFor("Hang up");
    exchangeKeys();

    app->click("Share screen");
    app->waitFor("Screens");
    app->click("Windows");
    app->click("Quarterly figures");
    app->screenshot("call-picker-real");
    app->click("Share");
    app->waitFor("Stop sharing");
    EXPECT_TRUE(checkUntil([&] {
        const Json seen = await(other->media.reception())[ostrelIdentity()];
        return seen["width"].toInt() == 640 && barsAreTheChart(seen["bars"]);
    })) << await(other->media.reception()).serialize().toStdString();
}

}  // namespace
}  // namespace ostrel::test
