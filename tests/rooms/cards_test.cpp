/*
 * Checks the cards of the chat list: arriving bridge chats, the request for notifications and new
 * releases, along with the bridge directory behind the first. Tests put JSON documents into
 * WebSites, which the Cards fixture hands to the app as its HTTP client, while invitations and
 * joins run against the homeserver behind the proxy. A bridge may be published before the app
 * starts, so that an early fetch finds it. A release needs a running app, because publishing it
 * also makes the app check for updates.
 */
#include "base/http_client.h"
#include "core/matrix/accounts.h"
#include "core/notifications/notification_service.h"
#include "core/prefs/new_chat_prefs.h"
#include "core/update/update_controller.h"
#include "core/update/update_prefs.h"
#include "features/rooms/cards/bridge_arrival.h"
#include "matrix/session/auth.h"
#include "platform/preference_store.h"
#include "room_list_fixture.h"
#include "support/fake_clock.h"

namespace ostrel::test {
namespace {

// The parameters are Json rather than strings so that a test can put a null or a number where an
// address belongs.
Json bridge(Json network, Json provisioning, Json bot = "@bot:example.org") {
    return Json::object({{"network", network}, {"provisioning", provisioning}, {"bot", bot}});
}

Json document(std::initializer_list<Json> bridges) {
    return Json::object({{"bridges", Json::array(bridges)}});
}

TEST(BridgeDirectory, KeepsOnlyTheFirstValidEntryOfEachNetwork) {
    const auto parse = [](const Json& json) {
        return BridgeDirectory::parse("example.org", json, {"example.org"});
    };
    // Passed over in turn: an entry that is no object, a capitalised network, plain http, an
    // address whose real host is evil.org, a bot without a full user id, and nulls. The first good
    // entry is thus the one ending in /bridge///, which loses its slashes; /second comes too late.
    const BridgeDirectory directory = parse(document(
        {7, bridge("WhatsApp", "https://example.org/a"), bridge("signal", "http://example.org/a"),
         bridge("signal", "https://example.org@evil.org/a"), bridge("signal", "https://example.org/a", "bot"),
         bridge(nullptr, nullptr), bridge("whatsapp", "https://example.org/bridge///"),
         bridge("whatsapp", "https://example.org/second")}));
    ASSERT_EQ(directory.endpoints.size(), 1);
    EXPECT_EQ(directory[BridgeNetwork::whatsapp]->provisioning, QUrl("https://example.org/bridge"));
    // A number in place of an address is not passed over like the 7 above: the whole document is
    // refused.
    EXPECT_THROW(parse(document({bridge("whatsapp", "https://example.org"), bridge("signal", 5)})),
                 JsonError);

    const matrix::UserId bot("@bot:example.org");
    // Bot and directory are the same in both calls, so the difference comes from the server of the
    // user alone.
    EXPECT_TRUE(isOwnBridgeBot(bot, directory, matrix::UserId("@me:example.org")));
    EXPECT_FALSE(isOwnBridgeBot(bot, directory, matrix::UserId("@me:other.org")));
}

/// Stands for the web sites of servers, which no test can serve on port 443.
struct WebSites final : HttpClient {
    // Looks the address up at each request, so a document put in later is served from then on. The
    // check comes first because operator[] would add an empty entry for an unknown address.
    Task<HttpResponse> send(HttpRequest request) override {
        if (!documents.contains(request.url)) throw HttpError(HttpError::Kind::connection, "Refused");
        co_return HttpResponse{.status = 200, .body = documents[request.url].serialize()};
    }

    QHash<QUrl, Json> documents;
};

class Cards : public RoomListFixture {
protected:
    // The base, and with it app, is built before platform and web. The preparation reads both
    // through this, so it must not run before the whole fixture exists.
    Cards()
        : RoomListFixture([this](ProviderScope& scope) {
              scope.override(httpClientProvider, web);
              scope.override(updateHttpClientProvider, web);
              scope.override(updateSourceProvider, std::make_shared<UpdateSource>(
                                                       UpdateSource{.updateSiteUrl = "https://example.org",
                                                                    .platform = platform,
                                                                    .installed = {"1.0", 1}}));
          }) {}

    // Names Kim as the bot of the Signal bridge, which makes the fixture's invitation() an
    // invitation of the user's own bridge.
    void publishBridge() {
        web->documents[QUrl("https://localhost/.well-known/ostrel/bridges")] =
            document({bridge("signal", "https://localhost/signal", kim.id)});
    }

    // Build 42 becomes version 2.42, above the installed build 1. The check is awaited, so its
    // outcome is known when this returns.
    void publishRelease(int build) {
        Json manifest = Json::object({{"version", "2." + QString::number(build)}, {"build", build}});
        manifest.setAt({"downloads", "windows", "url"}, "https://example.org/ostrel.zip");
        manifest.setAt({"downloads", "android"}, Json::object({{"url", "https://example.org/ostrel.apk"},
                                                               {"size", 10},
                                                               {"sha256", QString(64, u'a')}}));
        web->documents[app.get(updateSourceProvider).manifestUrl()] = manifest;
        await(app.get(updateControllerProvider).checkNow());
    }

    // Read when the preparation runs, so a test has to change it before app.start().
    QString platform = "windows";
    std::shared_ptr<WebSites> web = std::make_shared<WebSites>();
};

TEST_F(Cards, TheDirectoryIsFetchedAgainAfterAFailureAndGoesWithItsUser) {
    app.start();
    FakeClock clock;
    const ActiveBridgeDirectory directory(app.get(clientProvider), *web, clock, "localhost");
    // Nothing is published yet, so the fetch is refused and the built-in directory stands in. It
    // has no Signal entry, so one seen later can only come from the published document.
    ASSERT_TRUE(eventually([&] { return directory.get() == ostrelBridges("localhost"); }));
    EXPECT_FALSE(directory.get()[BridgeNetwork::signal]);

    publishBridge();
    clock.advance(30s);
    ASSERT_EQ(directory.get().endpoints.size(), 1);
    EXPECT_TRUE(directory.get()[BridgeNetwork::signal]);

    await(app.get(accountsProvider).logout());
    EXPECT_EQ(directory.get(), BridgeDirectory());
}

TEST_F(Cards, InvitationsOfTheOwnBridgeAreCountedAndJoinedOnce) {
    publishBridge();
    app.start();
    app.get(newChatPrefsProvider).setAutoAcceptBridgeInvites(false);
    app.get(bridgeArrivalProvider).start(BridgeNetwork::signal);
    app->waitFor("Bringing in your Signal chats…");

    const QString refused = invitation("Refused");
    app->waitFor("Signal: 1 chat arrived");
    EXPECT_EQ(proxy.count("POST", "/join"), 0);
    proxy.once("POST", "/join", script::matrixError(403, "M_FORBIDDEN"));
    app.get(newChatPrefsProvider).setAutoAcceptBridgeInvites(true);
    ASSERT_TRUE(eventually([&] { return proxy.count("POST", "/join") == 1; }));

    // Neither a stranger's invitation nor a change of another preference may lead to a join. The
    // count of 2 below is the refused attempt plus Bridged; trying Refused again would make it 3.
    RawUser::create().createRoom(Json::object({{"invite", QStringList{app.user.id}}}));
    app.get(newChatPrefsProvider).setEncryptNewRooms(true);
    app.room(invitation("Bridged"));
    EXPECT_EQ(proxy.count("POST", "/join"), 2);
    EXPECT_EQ(app.client().room(matrix::RoomId(refused))->membership(), matrix::Membership::invite);
}

TEST_F(Cards, ADesktopWithoutNotificationsIsNotAskedToTurnThemOn) {
    app.profile().notifications->isAvailable = false;
    app.start();
    // Finding the chip first shows that the list is up, so the missing card is not just one that
    // has yet to come.
    app->centreOf("All");
    EXPECT_FALSE(app->shows("Notifications are off"));
}

TEST_F(Cards, ADismissedReleaseStaysAwayUntilANewerOne) {
    app.start();
    app->centreOf("All");
    // The release card has a button of the same name, so this card must be gone before that one is
    // dismissed.
    app->click("Dismiss");
    app->waitUntilGone("Notifications are off");
    EXPECT_TRUE(app.get(notificationServiceProvider).decided(app.client().name()));

    publishRelease(42);
    app->waitFor("Ostrel 2.42 is available.");
    EXPECT_EQ(app.get(updatePrefsProvider).prefs().notifiedBuild, 42);
    app->centreOf("All");  // the card has unfolded
    app->click("Download");
    EXPECT_EQ(app.profile().launcher->urls.size(), 1);
    app->click("Dismiss");
    app->waitUntilGone("Ostrel 2.42 is available.");

    publishRelease(42);
    EXPECT_FALSE(app->shows("Ostrel 2.42 is available."));
    publishRelease(43);
    app->waitFor("Ostrel 2.43 is available.");
}

TEST_F(Cards, AnInstallationThatWaitedForThePermissionGoesOnAfterARestart) {
    platform = "android";
    const auto waiting = [&] {
        return app.get(sharedPreferencesProvider).getInt(kInstallAfterPermissionKey);
    };
    app.start();
    app.get(sharedPreferencesProvider).setInt(kInstallAfterPermissionKey, 42);
    // The remembered build 42 is not the one on offer, so it is forgotten and the release merely
    // gets its card.
    publishRelease(43);
    app->waitFor("Ostrel 2.43 is available.");
    EXPECT_FALSE(waiting());
    EXPECT_FALSE(app->shows("Update to Ostrel 2.43"));

    app.restart();
    app.get(sharedPreferencesProvider).setInt(kInstallAfterPermissionKey, 43);
    // Now the remembered build and the release agree. The package is not among the documents, so
    // its download is refused, and that message is the sign that it began.
    publishRelease(43);
    app->waitForPart("No connection to the server.");  // the download has started by itself
    EXPECT_FALSE(waiting());
}

}  // namespace
}  // namespace ostrel::test
