/*
 * Checks the status shown for each bridge network against what the server's directory publishes
 * and what each bridge's whoami answers. The fixture publishes bridges and scripts their answers
 * before the app starts; the tests then await statuses through the app's providers and look at the
 * requests that reached the bridge. Two tests end by requiring that no request was made, which
 * guards where the access token goes.
 */
#include "bridges/bridge_fixture.h"
#include "core/bridges/bridge_status.h"
#include "core/bridges/provisioning_client.h"
#include "core/matrix/accounts.h"
#include "matrix/api/api.h"
#include "support/await.h"
#include "support/fake_clock.h"

namespace ostrel::test {
namespace {

using Statuses = BridgeFixture;

// The order WhatsApp, Telegram, Signal is the one in which the expected arrays below are written.
std::array<BridgeStatus, 3> loadedStatuses(TestApp& app) {
    BridgeStatuses& statuses = app.get(bridgeStatusProvider);
    return {await(statuses.loaded(BridgeNetwork::whatsapp)), await(statuses.loaded(BridgeNetwork::telegram)),
            await(statuses.loaded(BridgeNetwork::signal))};
}

TEST_F(Statuses, FollowTheDirectoryAndTheBridgesAnswers) {
    publish({"whatsapp", "signal"});
    answerWhoAmI("whatsapp", {"+49 151"});
    answerWhoAmI("signal", {});
    app.start();
    // Telegram is not published, hence needsOstrelAccount. Signal is published but its whoami
    // lists no logins, hence notConnected.
    EXPECT_EQ(loadedStatuses(app), (std::array{BridgeStatus::connected, BridgeStatus::needsOstrelAccount,
                                               BridgeStatus::notConnected}));
    const ServedRequest whoami = bridge.requests("GET", "/whatsapp/v3/whoami").front();
    EXPECT_EQ(whoami.target, "/_ostrel/bridges/whatsapp/v3/whoami?user_id=" +
                                 QUrl::toPercentEncoding(app.client().userId().toString()));
    EXPECT_EQ(whoami.headers.value("authorization"), "Bearer " + app.client().api().accessToken().toUtf8());

    bridge.goDown();
    // The status has already been loaded as connected, so it is invalidated to have the bridge
    // asked again now that it is down.
    app.get(bridgeStatusProvider).invalidate();
    EXPECT_EQ(await(app.get(bridgeStatusProvider).loaded(BridgeNetwork::whatsapp)), BridgeStatus::unknown);
}

TEST_F(Statuses, WithoutAPublishedBridgeOnlySignalIsNotOffered) {
    app.start();
    EXPECT_TRUE(await(app.get(bridgeDirectoryProvider).loaded()).endpoints.isEmpty());
    // Without an endpoint the networks differ: WhatsApp and Telegram point to an Ostrel account,
    // while Signal is not offered.
    EXPECT_EQ(loadedStatuses(app), (std::array{BridgeStatus::needsOstrelAccount,
                                               BridgeStatus::needsOstrelAccount, BridgeStatus::notOffered}));
    EXPECT_EQ(bridge.requests().size(), 0);
}

TEST_F(Statuses, TheTokenGoesOnlyToTheBridgesOfTheUsersOwnServer) {
    publish({"whatsapp"});
    answerWhoAmI("whatsapp", {});
    app.start();
    // The endpoint is copied from the real directory and only the server name is changed, so a
    // refusal below can come from nothing but that name.
    const BridgeDirectory elsewhere{
        "other.example", {*await(app.get(bridgeDirectoryProvider).loaded())[BridgeNetwork::whatsapp]}};
    HttpClient& http = app.get(bridgeHttpClientProvider);
    EXPECT_FALSE(provisioningFor(app.client(), elsewhere, elsewhere.endpoints.front(), http));
    EXPECT_TRUE(provisioningClientsFor(app.client(), elsewhere, http).empty());

    // The start's whoami may still be on its way; it must not pass for one sent after the sign-out.
    EXPECT_EQ(await(app.get(bridgeStatusProvider).loaded(BridgeNetwork::whatsapp)),
              BridgeStatus::notConnected);
    // Cleared once the start's whoami is done, so that the zero at the end counts only requests
    // made during and after the sign-out.
    bridge.clearRequests();
    await(app.get(accountsProvider).logout());
    EXPECT_EQ(await(app.get(bridgeDirectoryProvider).loaded()), BridgeDirectory());
    EXPECT_EQ(loadedStatuses(app), (std::array{BridgeStatus::needsOstrelAccount,
                                               BridgeStatus::needsOstrelAccount, BridgeStatus::notOffered}));
    EXPECT_EQ(bridge.requests().size(), 0);
}

}  // namespace
}  // namespace ostrel::test
