#include <gtest/gtest.h>

#include <QUrlQuery>

#include "accounts/login_driver.h"
#include "base/http_client.h"
#include "features/auth/sign_in.h"
#include "features/auth/sso_session.h"
#include "support/fake_clock.h"
#include "support/scripted_server.h"

namespace ostrel::test {
namespace {

const QString kCancelled = "Single sign-on was cancelled or timed out. Please try again.";

// Uses a client and a real clock of its own, so a fake clock in the application does not affect
// it. Redirects are followed, and HttpError is thrown when nobody listens at the address.
HttpResponse browse(const QUrl& url, const QByteArray& method = "GET") {
    SystemClock clock;
    NetworkHttpClient browser(clock);
    return await(browser.send({.method = method, .url = url}));
}

// The page's address names the listener in its redirectUrl parameter, percent-encoded, which has
// to be undone before it can be visited.
QUrl listenerOf(const QUrl& ssoPage) {
    return QUrl(QUrlQuery(ssoPage).queryItemValue("redirectUrl", QUrl::FullyDecoded));
}

/// A CAS identity provider that lets everybody in as "kim".
class IdentityProvider : public ScriptedServer {
public:
    IdentityProvider() {
        on("GET", "^/login$", [](Exchange& exchange) {
            const QString service = exchange.request.query("service");
            // The service address already has a query, so the ticket is appended with "&".
            exchange.answer(Answer::redirect(QUrl(service + "&ticket=ST-1")));
        });
        on("GET", "Validate$",
           script::answer(
               {.body = "<cas:serviceResponse xmlns:cas='http://www.yale.edu/tp/cas'>"
                        "<cas:authenticationSuccess><cas:user>kim</cas:user></cas:authenticationSuccess>"
                        "</cas:serviceResponse>"}));
    }

    QByteArray homeserverConfig() const {
        // The entry ends at the colon so that it covers the listener on whatever port it gets.
        return "cas_config: {enabled: true, server_url: '" + url().toEncoded() +
               "'}\nsso: {client_whitelist: ['http://127.0.0.1:']}\n";
    }
};

TEST(Sso, SignsInThroughTheIdentityProvider) {
    // Created first, because the homeserver's configuration contains its address.
    const IdentityProvider provider;
    const PrivateHomeserver homeserver(provider.homeserverConfig());
    TestApp app(skipOnboarding);
    app.start();
    chooseHomeserver(app, homeserver.url().toString());
    app->click("Continue with single sign-on");
    app->waitFor("Cancel single sign-on");

    const HttpResponse page = browse(app.profile().launcher->urls.last());
    EXPECT_EQ(page.body, "Sign-in received. You can return to Ostrel.");
    waitForFirstSync(app);
    EXPECT_EQ(app.get(accountsProvider).ownerOf("ostrel"), "@kim:localhost");
    // The listener is closed after the one sign-in, so its address no longer answers.
    EXPECT_THROW(browse(page.url), HttpError);
}

TEST(Sso, EveryOtherEndLeavesTheScreenReadyToTryAgain) {
    ScriptedServer server;
    // The base address has a path of its own, which must be kept in front of the sign-on page's
    // path, as checked below.
    const QUrl base = server.url("/chat");
    server.on("GET", "^/.well-known/",
              script::json(Json().setAt({"m.homeserver", "base_url"}, base.toString())));
    server.on("GET", "^/chat/.*/versions$", script::json(Json::parse(R"({"versions":["v1.11"]})")));
    server.on("GET", "^/chat/.*/login$", script::json(Json::parse(R"({"flows":[{"type":"m.login.sso"}]})")));
    // Refuses each login token, with a message that has to reach the screen.
    server.on("POST", "/login$",
              script::answer(Answer::matrixError(403, "M_FORBIDDEN", "Invalid login token")));
    const auto clock = std::make_shared<FakeClock>();
    TestApp app([&](ProviderScope& scope) { scope.override(clockProvider, clock); });
    app.start();
    chooseHomeserver(app, server.url().toString());
    FakeLauncher& launcher = *app.profile().launcher;
    const auto begin = [&] {
        app->click("Continue with single sign-on");
        app->waitFor("Cancel single sign-on");
        return listenerOf(launcher.urls.last());
    };

    const QUrl cancelled = begin();
    EXPECT_EQ(launcher.urls.last().path(), "/chat/_matrix/client/v3/login/sso/redirect");
    // The server offers sign-on as its only flow, so there is no password form.
    EXPECT_FALSE(app->shows("Username"));
    app->click("Cancel single sign-on");
    app->waitFor(kCancelled);
    EXPECT_THROW(browse(cancelled), HttpError);

    // Each attempt gets a new listener path, so an address from a cancelled attempt is useless for
    // the next. Starting again has also removed the earlier message.
    EXPECT_NE(begin().path(), cancelled.path());
    // The attempt ends at 300 s and not before: 299 s leaves it waiting, and one second more
    // cancels it.
    clock->advance(299s);
    EXPECT_FALSE(app->shows(kCancelled));
    clock->advance(1s);
    app->waitFor(kCancelled);

    browse(withQuery(begin(), {{"loginToken", "forged"}}));
    app->waitFor("Invalid login token");

    // If no browser can be opened, the attempt ends at once with the same message.
    launcher.accepts = false;
    app->click("Continue with single sign-on");
    app->waitFor(kCancelled);
}

TEST(Sso, OnlyAGetOfTheSecretPathWithATokenCounts) {
    FakeClock clock;
    SsoSession session(clock);
    const QString uri = session.redirectUri().toString();
    EXPECT_TRUE(uri.contains(QRegularExpression(R"(\Ahttp://127\.0\.0\.1:\d+/sso/[0-9a-f]{64}\z)")));
    // The waiting starts before the stray requests, so that they could end it if they were wrongly
    // accepted.
    Task<QString> token = session.loginToken();

    // One character short of the secret, a slash too many, an empty token, and the wrong method.
    const std::pair<QByteArray, QString> strays[] = {{"GET", uri.chopped(1) + "?loginToken=x"},
                                                     {"GET", uri + "/?loginToken=x"},
                                                     {"GET", uri + "?loginToken="},
                                                     {"POST", uri + "?loginToken=x"}};
    for (const auto& [method, url] : strays) {
        const HttpResponse response = browse(QUrl(url), method);
        EXPECT_EQ(response.status, 404) << qPrintable(url);
        // The address holds the login token, so the answer must not be cached, nor the address
        // passed on as a referrer.
        EXPECT_EQ(response.headers["cache-control"], "no-store");
        EXPECT_EQ(response.headers["referrer-policy"], "no-referrer");
        EXPECT_EQ(response.headers["content-security-policy"], "default-src 'none'");
    }
    // The strays have not used up the session: the proper request still succeeds, and its token
    // arrives decoded, "a%2Fb%26c" as "a/b&c".
    EXPECT_FALSE(token.isFinished());
    EXPECT_EQ(browse(QUrl(uri + "?loginToken=a%2Fb%26c")).status, 200);
    EXPECT_EQ(await(std::move(token)), "a/b&c");
}

TEST(HomeserverAddress, KeepsOnlySchemeHostAndPort) {
    // Without a scheme https is assumed, and its default port 443 is dropped while 8008 under http
    // stays. Spaces, capitals, user name, password, path, query and fragment all go.
    const std::pair<QString, QString> cases[] = {
        {" Example.ORG ", "https://example.org"},
        {"example.org:443/x?y#z", "https://example.org"},
        {"http://kim:pw@example.org:8008/", "http://example.org:8008"},
        {"[::1]:8448", "https://[::1]:8448"}};
    for (const auto& [typed, url] : cases) EXPECT_EQ(normaliseHomeserver(typed).toString(), url);
    // No host, a scheme other than http or https, and a port that is not a number.
    for (const QString& typed : QStringList{"https://", "file:///etc/passwd", "example.org:port"})
        EXPECT_THROW(normaliseHomeserver(typed), AddressError) << qPrintable(typed);
}

}  // namespace
}  // namespace ostrel::test
