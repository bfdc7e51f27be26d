/*
 * Checks how the app confirms protected requests with a password, explains a missing room key and
 * tracks the devices of room members. These tests run against a homeserver, with a scripted proxy
 * in between where a request must fail or be watched. The rules for key hints and for bridge
 * accounts are also checked on plain values, without a server.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/matrix/accounts.h"
#include "core/matrix/device_tracking.h"
#include "core/matrix/room_key_request.h"
#include "matrix/api/api.h"
#include "matrix/rooms/room.h"
#include "matrix/session/auth.h"
#include "matrix/session/interactive_auth.h"
#include "matrix/sync/sync_loop.h"
#include "matrix/timeline/history.h"
#include "support/crypto_device.h"
#include "window/signed_in_app.h"

namespace ostrel::test {
namespace {

using matrix::UserId;
using testing::ElementsAre;
using testing::UnorderedElementsAre;
using enum KeyRequestHint;

/// A call for which Synapse wants the password.
Task<Json> deleteDevice(matrix::Client& client, const QString& device) {
    // Called without auth, the request has an empty body and the server refuses it, naming what it
    // wants; called with the user's answer, the same request is sent with it.
    return client.interactiveAuth().run([&client, device](std::optional<Json> auth) {
        return client.api().remove(matrix::Path("v3/devices/{}", device),
                                   auth ? Json().set("auth", *auth) : Json::object());
    });
}

// Returns an empty text for success, so one comparison covers both ways a call can end.
QString failureOf(Task<Json> call) {
    try {
        await(std::move(call));
        return {};
    } catch (const Error& error) {
        return error.message();
    }
}

TEST(PasswordPrompt, RequestsOfTwoAccountsTakeTurnsAndNameTheirUser) {
    ScriptedServer proxy({.upstream = sharedHomeserver()});
    SignedInApp app({.via = proxy.url()});
    const RawUser bo = RawUser::create("bo");
    app.start();
    matrix::Client& first = app.client();
    matrix::Client& second = app.addAccount(bo);
    const auto prompts = [](const QString& user) { return user + "\n\nYour server asks"; };
    // Waits for the prompt of the right user, and for it to be the only one, before typing.
    // Otherwise the password could land in the other account's prompt.
    const auto answer = [&](const QString& user, const QString& password) {
        ASSERT_TRUE(eventually([&] {
            return app->showsPart(prompts(user)) && app->visibleNames().count("Confirm it is you") == 1;
        }));
        app->fill("Password", password);
        app->press(Qt::Key_Return);
    };

    auto firstCall = deleteDevice(first, app.user.deviceId);
    app->waitForPart(prompts(app.user.id));
    // Listening starts before the second call, or the signal could be missed. Once it has come,
    // the second request is known to be waiting, so the missing prompt for its user shows that
    // requests take turns.
    auto secondAsked = nextSignal(second.interactiveAuth(), &matrix::InteractiveAuth::requested);
    auto secondCall = deleteDevice(second, bo.deviceId);
    await(std::move(secondAsked));
    EXPECT_FALSE(app->showsPart(prompts(bo.id)));
    app->screenshot("password-prompt");

    // A wrong password sends the first account's request to the back, so the second account is
    // asked next. Then the first is asked again, and an empty password cancels its call.
    answer(app.user.id, "wrong");
    answer(bo.id, bo.password);
    EXPECT_EQ(failureOf(std::move(secondCall)), "");
    answer(app.user.id, "");
    EXPECT_EQ(failureOf(std::move(firstCall)), "Confirmation cancelled.");

    // This answer offers only a stage that a password cannot satisfy, so the call fails with the
    // name of that stage.
    proxy.once("DELETE", "/devices/",
               script::json(Json::parse(R"({"session":"s","flows":[{"stages":["m.login.sso"]}]})"), 401));
    EXPECT_EQ(failureOf(deleteDevice(first, app.user.deviceId)),
              "This account needs m.login.sso to confirm the request, which Ostrel cannot do yet.");
}

TEST(RoomKeyRequest, HintsFollowTheFacts) {
    // While encryption is off, that is the only hint, although the session is unverified and has
    // no others beside it.
    EXPECT_THAT(keyRequestHints({.requestable = true}), ElementsAre(encryptionOff));
    // The missing other session is not mentioned while this one is unverified, and appears once it
    // is verified. With the backup cached and "Phone" known, no obstacle remains and the hint is
    // to wait.
    KeyRequestFacts facts{.encryptionOn = true, .requestable = true, .backupExists = true};
    EXPECT_THAT(keyRequestHints(facts), ElementsAre(unverifiedSession, backupLocked));
    facts.sessionVerified = true;
    EXPECT_THAT(keyRequestHints(facts), ElementsAre(backupLocked, noOtherSession));
    facts.backupCached = true;
    facts.otherSessions = {"Phone"};
    EXPECT_THAT(keyRequestHints(facts), ElementsAre(waiting));
}

TEST(RoomKeyRequest, SaysWhyNoKeyCameAndWhenOneHas) {
    SignedInApp app;
    CryptoDevice older(app.user);
    QString recoveryKey = older.bootstrap();
    const matrix::RoomId room(app.user.createEncryptedRoom());
    // Sent before the app has started, so the app's own session holds no key for this message.
    const matrix::EventId id(older.sendText(room.toString(), "before your time"));
    // The key must have reached the backup on the server, or restoring it further down could find
    // nothing.
    ASSERT_TRUE(eventually([&] { return older.proxy.count("PUT", "/room_keys/keys") > 0; }));
    app.start();
    const auto fetch = [&] { return await(app.client().history().fetchEvent(room, id)); };
    const matrix::EventPtr locked = fetch();

    const KeyRequestResult refused = await(requestRoomKey(app.client(), locked));
    EXPECT_FALSE(refused.arrived);
    EXPECT_THAT(refused.hints, ElementsAre(unverifiedSession, backupLocked));
    EXPECT_THAT(refused.otherSessions, testing::SizeIs(1));
    EXPECT_TRUE(refused.decryptionError);

    await(matrix::Crypto::of(app.client())->restoreBackup(recoveryKey));
    EXPECT_TRUE(await(requestRoomKey(app.client(), locked)).arrived);
    // The old event object was loaded before the key came, so asking for it reports an arrival.
    // Fetched again, the event can be decrypted and there is nothing left to request.
    EXPECT_THAT(await(requestRoomKey(app.client(), fetch())).hints, ElementsAre(notRequestable));
}

TEST(DeviceTracking, TheStartPassIsRepeatedUntilItSucceedsAndAfterEachSignIn) {
    ScriptedServer proxy({.upstream = sharedHomeserver()});
    const RawUser member = RawUser::create("member");
    const RawUser newcomer = RawUser::create("newcomer");
    const RawUser stranger = RawUser::create("stranger");
    SignedInApp app({.via = proxy.url()});
    const QString room = app.user.createEncryptedRoom({member.id});
    const QString plainRoom = app.user.createRoom();
    const auto isTracked = [&](const RawUser& user) {
        return matrix::Crypto::of(app.client())->directory().isTracked(UserId(user.id));
    };

    // Every key query fails until the rules are cleared.
    proxy.on("POST", "/keys/query$", script::matrixError(400, "M_UNKNOWN"));
    app.start();
    // A query that names the member shows that the first pass has been tried and refused. Only
    // then may the rule go, or the first try could succeed and no repetition would be tested.
    ASSERT_TRUE(eventually([&] {
        return std::ranges::any_of(proxy.requests("POST", "/keys/query$"), [&](const ServedRequest& request) {
            return request.body.contains(member.id.toUtf8());
        });
    }));
    proxy.clearRules();
    // The stranger is invited before the newcomer, so once the newcomer is tracked, the stranger's
    // absence is not just a matter of a late sync. The room without encryption gives no reason to
    // track anyone.
    app.user.invite(plainRoom, stranger.id);
    app.user.invite(room, newcomer.id);
    ASSERT_TRUE(eventually([&] {
        await(app.client().sync().syncOnce());
        return isTracked(member) && isTracked(newcomer);
    }));
    EXPECT_FALSE(isTracked(stranger));
    EXPECT_THAT(await(repairRoomDeviceTracking(app.room(room))),
                UnorderedElementsAre(UserId(member.id), UserId(newcomer.id)));

    // Signing in again must run the start pass anew, as nobody is invited this time to set off the
    // tracking.
    await(app.get(logoutProvider)());
    app.addAccount(app.user);
    EXPECT_TRUE(eventually([&] { return isTracked(member); }));
}

TEST(DeviceTracking, KnowsTheAccountsOfABridge) {
    const UserIds bots{UserId("@whatsappbot:x.org"), UserId("@bot:x.org"), UserId("@signalbot")};
    // A bot's name without "bot" gives the prefix: whatsappbot on x.org covers whatsapp_49 on
    // x.org, but not on y.org, and not whatsapp_ with nothing after it. The bot itself counts as
    // well. The name "bot" leaves an empty prefix, which must not match _1, and ids without a
    // server part do not match each other.
    const std::pair<QString, bool> cases[] = {{"@whatsapp_49:x.org", true}, {"@whatsapp_49:y.org", false},
                                              {"@whatsapp_:x.org", false},  {"@bot:x.org", true},
                                              {"@_1:x.org", false},         {"@signal_1", false}};
    for (const auto& [user, expected] : cases)
        EXPECT_EQ(isBridgeAccount(UserId(user), bots), expected) << qPrintable(user);
}

}  // namespace
}  // namespace ostrel::test
