/*
 * Covers signing up without typing a name or password: first the pure rules for generated names,
 * passwords and error texts, then the dialog in a running app against scripted servers. The dialog
 * is reached from the settings entry or from the login screen. Accepting the terms leads through
 * registration to the bridge's QR code, while choosing one's own name leads to the registration
 * form and keeps the wanted network as an intent.
 */
#include "features/connect/instant/instant_account.h"

#include <gtest/gtest.h>

#include <random>

#include "bridges/bridge_fixture.h"
#include "core/matrix/accounts.h"
#include "core/matrix/active_client.h"
#include "core/matrix/generated_password_store.h"
#include "core/overlays/overlays.h"
#include "core/router/router.h"
#include "features/auth/auth_views.h"
#include "features/auth/login_controller.h"
#include "features/connect/connect_strings.h"
#include "features/connect/entry/bridge_entry.h"
#include "features/connect/entry/bridge_intent.h"
#include "matrix/errors.h"
#include "support/await.h"
#include "window/looks.h"

namespace ostrel::test {
namespace {

TEST(InstantAccountRules, NamesAndPasswordsUseTheirWholeAlphabetsAndNothingElse) {
    // The fixed seed makes each run draw the same bytes, so the check for a complete alphabet
    // below cannot fail by chance.
    std::mt19937 generator(7);
    const RandomByte random = [&generator] { return static_cast<quint8>(generator()); };
    // A name has ten characters. The first comes from 23 letters, since i, l and o are left out,
    // and the other nine from those letters plus the digits 2 to 9, which makes 31.
    const QRegularExpression name("^[a-hj-kmnp-z][a-hj-kmnp-z2-9]{9}$");
    const QRegularExpression password("^[A-Za-z0-9_-]{43}$");
    QSet<QChar> seen;
    for (int i = 0; i < 500; ++i) {
        const QString localpart = generateLocalpart(random);
        EXPECT_TRUE(name.match(localpart).hasMatch()) << localpart.toStdString();
        for (const QChar c : localpart) seen.insert(c);
        EXPECT_TRUE(password.match(generatePassword(random)).hasMatch());
    }
    // 500 names give 5000 characters, enough for each of the 31 to turn up. A smaller number would
    // mean that part of the alphabet is never reached.
    EXPECT_EQ(seen.size(), 31);

    // A byte at or above the largest multiple of the alphabet's size is drawn again.
    QList<quint8> bytes = {253, 254, 255, 22, 248, 30, 30, 30, 30, 30, 30, 30, 30, 30};
    // For the first letter the limit is 23 * 11 = 253, so 253, 254 and 255 are drawn again and 22
    // picks the last letter, z. For the rest it is 31 * 8 = 248, so 248 is drawn again and each 30
    // picks the last character, 9. Taking the remainder of 253 instead would give index 0, an a,
    // and favour the early letters.
    EXPECT_EQ(generateLocalpart([&bytes] { return bytes.takeFirst(); }), "z999999999");
}

TEST(InstantAccountRules, FailuresAreToldInTheUsersWords) {
    const auto limited = [](Json retry) {
        Json body = Json::object({{"errcode", "M_LIMIT_EXCEEDED"}});
        if (!retry.view().isNull()) body.set("retry_after_ms", retry);
        return std::make_exception_ptr(matrix::MatrixError(429, body));
    };
    // 1500 ms becomes 2 s, because cutting it to 1 s would send the user back too early.
    EXPECT_EQ(instantAccountErrorText(limited(1500), StringsEn),
              "The server is getting too many sign-ups right now. Try again in 2 s.");
    EXPECT_EQ(instantAccountErrorText(limited(60000), StringsDe),
              "Der Server bekommt gerade zu viele Anmeldungen. Versuch es in 60 s noch einmal.");
    // A fraction is not accepted as a number of milliseconds, so the text falls back to advice
    // without a figure.
    EXPECT_EQ(instantAccountErrorText(limited(1.5), StringsEn),
              "The server is getting too many sign-ups right now. Wait a minute and try again.");
    EXPECT_EQ(instantAccountErrorText(std::make_exception_ptr(matrix::MatrixError(
                                          403, Json::object({{"errcode", "M_FORBIDDEN"}}))),
                                      StringsEn),
              "The server is not accepting new accounts right now.");
    EXPECT_EQ(instantAccountErrorText(std::make_exception_ptr(TimeoutError()), StringsEn),
              "That took too long. Try again.");
    EXPECT_EQ(
        instantAccountErrorText(
            std::make_exception_ptr(HttpError(HttpError::Kind::connection, "Connection refused")), StringsEn),
        "Could not reach the server (Connection refused).");
}

/// The operator's server is the shared Synapse, reached through a proxy.
class InstantAccount : public BridgeFixture {
protected:
    InstantAccount() : BridgeFixture(true) {}
};

TEST_F(InstantAccount, TakenNamesAreReplacedAndOnlyTheLastKeepsThePassword) {
    publish({"whatsapp"});
    answerWhoAmI("whatsapp", {});
    bridge.on(
        "POST", "/login/start/qr$",
        script::json(Json::object({{"type", "display_and_wait"},
                                   {"login_id", "l"},
                                   {"step_id", "s"},
                                   {"display_and_wait", Json::object({{"type", "qr"}, {"data", "x"}})}})));
    // The wait for the scan is stalled so that the login stays on the QR step the test looks for.
    bridge.on("POST", "/display_and_wait$", script::stall());
    // The first two registrations are refused as taken, which forces two new names before the
    // third can succeed.
    registry.on("POST", "/register$", script::matrixError(400, "M_USER_IN_USE"), 2);
    app.start();
    // Kept as a copy of the name, because the app has another active client once the account
    // exists.
    const QString first = app.client().name();
    // The task is detached because it needs the user's answers, which the test gives by clicking
    // below.
    app.get(bridgeEntryProvider).startWithInstantAccount(BridgeNetwork::whatsapp, false).detach();

    app->waitFor("WhatsApp needs an Ostrel account");
    app->click("Connect WhatsApp");
    app->waitFor("Accept the terms of use to create an account.");
    EXPECT_EQ(registry.count("POST", "/register"), 0);
    // The first click on the button only brought up the hint about the terms and sent no
    // registration. Ticking the box removes the hint, and the button then has to be clicked again.
    app->click("I accept the terms of use");
    app->waitUntilGone("Accept the terms of use to create an account.");
    app->click("Connect WhatsApp");

    app->waitFor("Scan with your phone to connect");
    EXPECT_EQ(app.get(routerProvider).location(), "/settings/bridges/whatsapp?start=1");
    // The user has already agreed in the dialog, so the bridge page opened with start=1 must not
    // ask a second time. This is checked after the QR code is up, when the question would have had
    // its chance to appear.
    EXPECT_FALSE(app->shows("Connect WhatsApp?"));
    matrix::Client& created = app.client();
    EXPECT_NE(created.name(), first);

    QStringList names;
    for (const ServedRequest& request : registry.requests("POST", "/register$")) {
        const QString name = request.json()["username"].toString();
        // One name can arrive in several requests, as Matrix registration may take more than one
        // round, so repeats are dropped before counting.
        if (!names.contains(name)) names.append(name);
    }
    ASSERT_EQ(names.size(), 3);
    GeneratedPasswordStore& passwords = app.get(generatedPasswordStoreProvider);
    // The two refused names belong to somebody else, so no password may be stored under them.
    for (const QString& name : names.first(2))
        EXPECT_EQ(await(passwords.read(matrix::UserId('@' + name + ":localhost"))), std::nullopt);
    EXPECT_EQ(created.userId().toString(), '@' + names.last() + ":localhost");
    const std::optional<QString> password = await(passwords.read(created.userId()));
    ASSERT_TRUE(password);
    EXPECT_EQ(password->size(), 43);
    // The password stays the same across the refused names and the accepted one; only the name is
    // drawn anew.
    for (const ServedRequest& request : registry.requests("POST", "/register$"))
        EXPECT_EQ(request.json()["password"].toString(), *password);
}

TEST_F(InstantAccount, ChoosingNameAndPasswordFromSettingsOpensTheRegistrationOnTheOperatorsServer) {
    app.start();
    app.get(bridgeEntryProvider).startWithInstantAccount(BridgeNetwork::telegram, false).detach();
    app->click("Choose name and password myself");
    app->waitFor("Confirm password");
    EXPECT_EQ(app.get(routerProvider).location(), "/login");
    EXPECT_EQ(app->find("Homeserver")->property("text").toString(), registry.url().toString());
    EXPECT_FALSE(app.client().isLoggedIn());
    // The wanted network survives the move to the login page, so that it can be taken up after
    // registration.
    EXPECT_EQ(app.get(bridgeIntentProvider).get(), BridgeNetwork::telegram);
    EXPECT_EQ(registry.count("POST", "/register"), 0);
}

/// A new installation whose login screen points at the operator's server, which publishes a WhatsApp bridge.
class InstantStart : public testing::Test, public BridgeServers {
protected:
    InstantStart() {
        operateHere();
        publish({"whatsapp"});
        answerWhoAmI("whatsapp", {});
    }

    // The servers are a base class, so they are constructed before the app and outlive it. That
    // lets this callback read the registry's address for the operator settings.
    TestApp app{[this](ProviderScope& scope) {
        prepare(scope);
        scope.override(operatorSettingsProvider, std::make_shared<OperatorSettings>(
                                                     registry.url().toString(), "https://example.org/terms/",
                                                     "https://example.org/privacy/"));
    }};
};

TEST_F(InstantStart, MakesTheAccountAndConnectsWhatsAppOnceSignedIn) {
    bridge.on(
        "POST", "/whatsapp/v3/login/start/qr$",
        script::json(Json::object({{"type", "display_and_wait"},
                                   {"login_id", "l"},
                                   {"step_id", "s"},
                                   {"display_and_wait", Json::object({{"type", "qr"}, {"data", "x"}})}})));
    bridge.on("POST", "/display_and_wait$", script::stall());
    app.start();
    app->click("Start with WhatsApp");
    app->waitFor("WhatsApp needs an Ostrel account");
    app->waitForPart("Ostrel creates an account for you and connects WhatsApp right after.");
    app->click("I accept the terms of use");
    app->click("Connect WhatsApp");

    app->waitFor("Scan with your phone to connect");
    EXPECT_EQ(app.get(routerProvider).location(), "/settings/bridges/whatsapp?start=1");
    EXPECT_FALSE(app->shows("Connect WhatsApp?"));
    EXPECT_EQ(activeClient(app.scope()).userId().serverName(), "localhost");
    // The intent is used up once the connection has begun; left in place, it could start the same
    // bridge again.
    EXPECT_EQ(app.get(bridgeIntentProvider).get(), std::nullopt);
}

TEST_F(InstantStart, ChoosingNameAndPasswordKeepsTheWishAndTurnsToRegistration) {
    app.start();
    app->click("Start with WhatsApp");
    app->click("Choose name and password myself");
    app->waitFor("Confirm password");
    EXPECT_EQ(app.get(routerProvider).location(), "/login");
    EXPECT_EQ(app.get(bridgeIntentProvider).get(), BridgeNetwork::whatsapp);
    EXPECT_EQ(registry.count("POST", "/register"), 0);
}

TEST_F(InstantAccount, Screenshots) {
    app.start();
    for (const Look& look : allLooks()) {
        const ConnectStrings texts(look.strings);
        wear(app, look);
        app.get(bridgeEntryProvider).startWithInstantAccount(BridgeNetwork::telegram, look.narrow).detach();
        app->waitFor(texts.needsOstrelAccount("Telegram"));
        // Clicked without accepting the terms, so the picture includes the hint and no account is
        // made.
        app->click(texts.connectNetwork("Telegram"));
        app->screenshot("instant-account" + look.suffix());
        app.get(overlaysProvider).closeAll();
        // One app serves all looks. Without this wait, the next round could find the dialog that
        // is still closing and photograph it.
        app->waitUntilGone(texts.needsOstrelAccount("Telegram"));
    }
}

}  // namespace
}  // namespace ostrel::test
