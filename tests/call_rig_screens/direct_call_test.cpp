/*
 * Plays one direct voice call through from ringing to hang-up, with the app's window as the caller
 * and a second user driven by raw requests as the other side. The fixture builds the chat, and
 * replaces the call backend's media with a test tone and the call sounds with a recorder. The test
 * then follows what the window shows while answer and hangUp change the other side's membership
 * and media.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRegularExpression>

#include "core/matrix/accounts.h"
#include "core/media/media_player.h"
#include "core/router/locations.h"
#include "core/router/router.h"
#include "features/call/backend/focus_directory.h"
#include "features/call/backend/matrix_call_backend.h"
#include "features/call/controller/call_controller.h"
#include "features/call/media/helper_call_media.h"
#include "features/call/ring/call_sounds.h"
#include "features/call/rtc/call_member.h"
#include "matrix/rooms/room.h"
#include "support/await.h"
#include "support/call_rig.h"
#include "window/signed_in_app.h"

namespace ostrel::test {
namespace {

using namespace call;

/// Sounds that are only written down.
struct FakeSounds final : CallSounds {
    explicit FakeSounds(const MediaBackend& backend) : CallSounds(backend) {}

    void startRingtone(int volume) override { played << QString("ringtone %1").arg(volume); }
    void stopRingtone() override { played << "stop"; }
    // Cues are not recorded, so the test can compare the whole list of ringtone calls exactly.
    void playCue(VoiceCue) override {}

    QStringList played;
};

/// Ostrel in its window on the rig, with a tone for a microphone, and the other side of a direct chat.
class DirectCall : public testing::Test {
protected:
    DirectCall() {
        app.start();
        // Call memberships are state events, which by default take a higher power level than an
        // invited user has. The override lowers theirs to 0, or the other side could not publish
        // its answer.
        const QString id = app.user.createRoom(
            Json::object({{"invite", Json::array({bob.id})},
                          {"is_direct", true},
                          {"power_level_content_override",
                           Json::object({{"events", Json::object({{kCallMemberType, 0}})}})}}));
        bob.join(id);
        // The m.direct account data maps a user to the direct chats with them. It is written by
        // hand here because the room was made by a raw request.
        app.user.request("PUT", "v3/user/" + app.user.id + "/account_data/m.direct",
                         Json::object({{bob.id, Json::array({id})}}));
        room = id;
    }

    /// The other side answers: its membership, then its media in the room.
    void answer() {
        const matrix::UserId user(bob.id);
        bob.setState(room, QString::fromLatin1(kCallMemberType),
                     buildMembershipContent(std::nullopt, bob.deviceId, kMembershipExpiryMs,
                                            {rig.focus().toString()}, matrix::RoomId(room), user, false),
                     membershipStateKey(user, bob.deviceId, std::nullopt));
        const Json credentials = rig.credentials(bob, room);
        await(
            peerMedia.connect(false, {}, credentials["jwt"].toString(), QUrl(credentials["url"].toString())));
    }

    /// The running time of the call, as the screen shows it.
    std::optional<std::chrono::seconds> shownTime() {
        // Matches a whole name such as 1:05, which gives 1 minute and 5 seconds, or 65 s. The
        // anchors keep out longer texts that merely contain a time.
        static const QRegularExpression kTime("^(\\d+):(\\d\\d)$");
        for (const QString& name : app->visibleNames()) {
            const QRegularExpressionMatch time = kTime.match(name);
            if (time.hasMatch())
                return std::chrono::minutes(time.captured(1).toInt()) +
                       std::chrono::seconds(time.captured(2).toInt());
        }
        // No visible name looks like a time, as is the case before the call is connected.
        return std::nullopt;
    }

    void hangUp() {
        await(peerMedia.disconnect());
        // Empty content under the state key used by answer withdraws that membership.
        bob.setState(room, QString::fromLatin1(kCallMemberType), Json::object(),
                     membershipStateKey(matrix::UserId(bob.id), bob.deviceId, std::nullopt));
    }

    // The order of these members matters. The rig provides the homeserver that both users are
    // created on, and sounds must be initialised before app, whose prepare callback assigns it;
    // declared later, its nullptr initialiser would overwrite the pointer.
    CallRig rig;
    RawUser bob = RawUser::create("bob", rig.homeserver());
    FakeSounds* sounds = nullptr;
    SignedInApp app{
        RawUser::create("alice", rig.homeserver()), {.prepare = [this](ProviderScope& scope) {
            scope.override(
                callBackendProvider,
                std::make_shared<MatrixCallBackend>(
                    [&scope](const QString& name) { return scope.get(accountsProvider).state().find(name); },
                    [] {
                        return std::make_unique<HelperCallMedia>(
                            HelperCallMedia::Options{.arguments = {"--test-tone", "440"}});
                    },
                    scope.get(focusDirectoryProvider), scope.get(clockProvider)));
            // The scope owns the recorder. This plain pointer is for reading it, and is valid only
            // as long as the app keeps the override.
            sounds = &scope.override(callSoundsProvider,
                                     std::make_shared<FakeSounds>(scope.get(mediaBackendProvider)));
        }}};
    QString room;
    HelperCallMedia peerMedia{{.program = QCoreApplication::applicationDirPath() + "/ostrel-call-peer"}};
};

TEST_F(DirectCall, TheCallerHearsTheRingbackSeesTheTimeAndIsToldWhenTheOtherSideHangsUp) {
    const matrix::Room& chat = app.openRoom(room);
    // Only a direct chat rings, and it is one once a sync has brought the marking as such.
    ASSERT_TRUE(eventually([&] { return chat.isDirect(); }));
    // The button may appear before a call is possible, so the test waits until it is enabled as
    // well.
    ASSERT_TRUE(eventually([&] { return app->find("Voice call") && app->find("Voice call")->isEnabled(); }));
    app->click("Voice call");
    app->waitFor(QString::fromUtf8("Ringing…"));
    EXPECT_EQ(sounds->played, QStringList{"ringtone 35"});
    app->screenshot("direct-call-ringing");

    // Taken before the other side answers, so the span measured from here is at least as long as
    // the call's own running time.
    const auto answered = std::chrono::steady_clock::now();
    answer();
    // The time counts from the answer; each of its texts shows for a second only, which a busy machine may
    // not give the test to look.
    ASSERT_TRUE(eventually([&] { return shownTime().has_value(); }));
    // Rounded up to whole seconds as an upper bound: if 2.3 s have passed, the screen may show at
    // most 0:03. A clock that had started with the ringing could exceed it.
    EXPECT_LE(*shownTime(),
              std::chrono::ceil<std::chrono::seconds>(std::chrono::steady_clock::now() - answered));
    // The ringback was stopped exactly once and did not start again.
    EXPECT_EQ(sounds->played, (QStringList{"ringtone 35", "stop"}));
    ASSERT_TRUE(eventually([&] { return shownTime() >= 5s; }));
    app->screenshot("direct-call-connected");

    hangUp();
    app->waitFor("The other side hung up.");
    app->screenshot("direct-call-hung-up");
    // After the hang-up the app is expected to go back to the chat the call was started from.
    EXPECT_TRUE(
        eventually([&] { return app.get(routerProvider).location() == roomLocation(matrix::RoomId(room)); }));
}

}  // namespace
}  // namespace ostrel::test
