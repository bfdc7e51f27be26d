/*
 * Walks through sign-in, registration, the account switcher and sign-out in the app's window. A
 * scripted proxy in front of the shared homeserver lets tests refuse single requests, count them
 * or take the server down. Helpers read the result back: who is signed in, and which files of the
 * profile hold a given text, so a test can show what an account leaves on disk.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDirIterator>

#include "accounts/login_driver.h"
#include "base/files.h"
#include "core/l10n/locale_controller.h"
#include "core/matrix/account_slots.h"
#include "core/theme/theme_controller.h"
#include "features/auth/auth_views.h"
#include "features/auth/login_controller.h"
#include "matrix/api/api.h"
#include "matrix/rooms/room.h"
#include "matrix/timeline/outbox.h"
#include "platform/preference_store.h"
#include "support/matrix_user.h"
#include "support/scripted_server.h"
#include "window/fake_ports.h"
#include "window/signed_in_app.h"

namespace ostrel::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

const QString kUnreachable = "Could not reach that homeserver. Check the address and your connection.";

/// The names of the profile's files that hold `text`.
/// The files of the profile that hold `text`, the database of `account` also as one who has its key reads it.
QStringList filesHolding(TestApp& app, const matrix::ClientConfig& account, const QString& text) {
    QStringList files;
    QDirIterator file(app.profile().root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (file.hasNext()) {
        // Compares the raw bytes with the text in UTF-8, hidden files and subfolders included.
        if (readFile(file.next()).contains(text.toUtf8())) files.append(file.fileName());
    }
    // Text inside the encrypted database does not show in its raw bytes, so its readable form is
    // searched as well and listed as an entry of its own.
    if (readableStore(account).contains(text.toUtf8()))
        files.append(QFileInfo(account.databasePath).fileName() + ", decrypted");
    return files;
}

// Keeps the order of the account list, which the restart test compares, and leaves out clients
// that are present but signed out.
QStringList signedInUsers(TestApp& app) {
    QStringList users;
    for (const auto& client : app.get(accountsProvider).state().clients) {
        if (client->isLoggedIn()) users.append(client->userId().toString());
    }
    return users;
}

void fillRegistration(TestApp& app, const QString& name, const QString& password,
                      const QString& confirmation) {
    app->fill("Username", name);
    app->fill("Password", password);
    app->fill("Confirm password", confirmation);
    app->press(Qt::Key_Return);
}

/// A deployment whose own homeserver is `server`.
TestApp::Preparation operatedAt(QUrl server) {
    // The address is captured by value, as the preparation runs after this function has returned.
    // It skips onboarding too, so it takes the place of skipOnboarding.
    return [server](ProviderScope& scope) {
        skipOnboarding(scope);
        scope.override(
            operatorSettingsProvider,
            std::make_shared<OperatorSettings>(server.toString(), "https://example.org/nutzungsbedingungen/",
                                               "https://example.org/datenschutz/"));
    };
}

TEST(Login, RegisterSignOutSignInAddSwitchAndRestart) {
    ScriptedServer proxy({.upstream = sharedHomeserver()});
    // The homeserver is shared between tests, so a fixed name could already be taken.
    const QString name = uniqueName("ann");
    const QString ann = u'@' + name + ":localhost";
    const QString password = "correct horse " + name;
    const RawUser bo = RawUser::create("bo");
    const QString bosRoom = bo.createRoom();
    TestApp app(skipOnboarding);
    app.start();

    app->click("Create account");
    chooseHomeserver(app, proxy.url().toString());
    fillRegistration(app, name, password, password);
    waitForFirstSync(app);
    // The first account gets the slot "ostrel"; the checks further down use that name to tell
    // which account is active.
    EXPECT_EQ(app.get(accountsProvider).ownerOf("ostrel"), ann);

    await(app.get(logoutProvider)());
    ASSERT_TRUE(arrivesAt(app, "/login"));
    EXPECT_FALSE(app->shows("Back to signed-in accounts"));
    signInThroughForm(app, {.name = name, .password = password}, proxy.url());

    // Detached, because the test has to go on and click while the switcher is open.
    showAccountSwitcher(app.scope()).detach();
    app->click("Add account");
    app->waitFor("Back to signed-in accounts");
    signInThroughForm(app, bo, proxy.url());
    EXPECT_EQ(activeClient(app.scope()).userId().toString(), bo.id);

    showAccountSwitcher(app.scope()).detach();
    app->click(ann);
    app->waitUntilGone("Add account");
    EXPECT_EQ(activeClient(app.scope()).name(), "ostrel");

    // With the server down before the restart, the accounts, the active one among them, and Bo's
    // room can only come from what was saved on disk.
    proxy.goDown();
    app.restart();
    EXPECT_THAT(signedInUsers(app), ElementsAre(ann, bo.id));
    EXPECT_EQ(activeClient(app.scope()).name(), "ostrel");
    EXPECT_TRUE(arrivesAt(app, "/rooms"));
    EXPECT_TRUE(app.get(accountsProvider).state().clients[1]->room(matrix::RoomId(bosRoom)));
}

TEST(Login, EachFailureHasItsOwnText) {
    const RawUser user = RawUser::create();
    // Has no homeserver behind it, so it answers requests but not as Matrix does.
    ScriptedServer webSite;
    ScriptedServer tokenOnly({.upstream = sharedHomeserver()});
    tokenOnly.on("GET", "/login$", script::json(Json::parse(R"({"flows":[{"type":"m.login.token"}]})")));
    TestApp app(skipOnboarding);
    app.start();

    // One address for each way to fail: blank, malformed, unreachable, not Matrix, and Matrix
    // without a usable login. The ending .invalid is reserved and never resolves.
    const std::pair<QString, QString> addresses[] = {
        {"  ", "Enter a homeserver address."},
        {"two words", "That address does not look valid."},
        {"nobody-here.invalid", kUnreachable},
        {webSite.url().toString(), "That address answers, but not as a Matrix homeserver."},
        {tokenOnly.url().toString(), "This homeserver offers no login method Ostrel supports yet."}};
    for (const auto& [address, text] : addresses) {
        chooseHomeserver(app, address);
        app->waitFor(text);
        EXPECT_FALSE(app->shows("Username"));
    }

    chooseHomeserver(app, user.homeserver.toString());
    submitCredentials(app, " ", "");
    app->waitFor("Enter your username");
    app->waitFor("Enter your password");
    submitCredentials(app, user.name, "not the password");
    app->waitFor("Invalid username or password");
    // Failed attempts must not claim the slot of the first account.
    EXPECT_EQ(app.get(accountsProvider).ownerOf("ostrel"), "");

    submitCredentials(app, user.name, user.password);
    waitForFirstSync(app);
    // Ends all sessions of the user, the app's included. The room made from a new session gives a
    // waiting sync something to return for, so that the app soon learns that its token is no
    // longer valid.
    user.request("POST", "v3/logout/all", Json::object());
    user.loginAgain().createRoom();
    app->waitFor("The server has ended the session of " + user.id + ". Sign in again to continue.");
}

TEST(Login, RegistrationOnTheOperatorsServerNeedsTheTermsAndRecordsThem) {
    ScriptedServer proxy({.upstream = sharedHomeserver()});
    const QString name = uniqueName("cy");
    // Eight spaces are just long enough for a password and must not be trimmed, as the
    // registration at the end succeeds with them. A username of one space, in contrast, counts as
    // empty.
    const QString password(8, u' ');
    TestApp app(operatedAt(proxy.url()));
    app.start();
    app->waitForPart("Connected to");
    EXPECT_FALSE(app->shows("Start with WhatsApp"));
    app->click("Create account");

    // Breaks three rules at once, with seven characters where eight are needed, and all three
    // messages must appear together.
    fillRegistration(app, " ", "1234567", "other");
    for (const QString& text :
         {u"Choose a username"_qs, u"Use at least 8 characters"_qs, u"Passwords do not match"_qs})
        app->waitFor(text);
    fillRegistration(app, name, password, password);
    app->waitFor("Accept the terms of use to create an account.");
    // The missing consent is caught in the app, before the server hears of the registration.
    EXPECT_EQ(proxy.count("POST", "/register"), 0);

    // The links sit beside the checkbox and open pages through the profile's launcher, which
    // records the addresses.
    app->click("terms of use");
    app->click("privacy policy");
    EXPECT_THAT(app.profile().launcher->urls, ElementsAre(QUrl("https://example.org/nutzungsbedingungen/"),
                                                          QUrl("https://example.org/datenschutz/")));
    app->click("I accept the terms of use");
    app->waitUntilGone("Accept the terms of use to create an account.");

    // From here on the form is accepted and the refusals come from the server: a name that exists,
    // then a name with a space.
    fillRegistration(app, RawUser::create().name, password, password);
    app->waitFor("That username is already taken.");
    fillRegistration(app, "no spaces", password, password);
    app->waitFor("That username is not allowed.");
    // Applies to one request only, so the same entries sent again below reach the real homeserver
    // and succeed.
    proxy.once(
        "POST", "/register",
        script::json(
            Json::parse(R"({"session":"s","flows":[{"stages":["m.login.recaptcha","m.login.dummy"]}]})"),
            401));
    fillRegistration(app, name, password, password);
    app->waitForPart("needs extra verification steps");

    fillRegistration(app, name, password, password);
    waitForFirstSync(app);
    // The acceptance is recorded once, for the registration that succeeded and not for the refused
    // ones before it.
    ASSERT_TRUE(eventually([&] { return proxy.count("PUT", "/agency.vemra.ostrel.terms$") == 1; }));
    const Json terms = proxy.requests("PUT", "/agency.vemra.ostrel.terms$").first().json();
    EXPECT_EQ(terms["url"].toString(), "https://example.org/nutzungsbedingungen/");
    // A time written without a zone would be parsed as local time and fail this check.
    EXPECT_EQ(QDateTime::fromString(terms["accepted_at"].toString(), Qt::ISODateWithMs).timeSpec(), Qt::UTC);
}

TEST(Login, TheInstantStartCanHandOverToTheForm) {
    TestApp app([](ProviderScope& scope) {
        // operatedAt returns a preparation, which is run here at once so that the fake bridges can
        // be added to the same scope.
        operatedAt(sharedHomeserver())(scope);
        installFake<FakeBridges>(scope, bridgePortProvider);
    });
    app.start();
    app->click("Start with WhatsApp");
    app->waitFor("Confirm password");

    // One more letter makes the address differ from the connected server, so the fields and offers
    // that belonged to that server must disappear.
    app->click("Homeserver");
    app->type("x");
    app->waitUntilGone("Username");
    EXPECT_FALSE(app->showsPart("Connected to"));
    EXPECT_FALSE(app->shows("Start with WhatsApp"));
}

TEST(Login, SignOutLeavesNothingOfTheAccount) {
    ScriptedServer proxy({.upstream = sharedHomeserver()});
    SignedInApp app({.via = proxy.url()});
    const QString roomId = app.user.createEncryptedRoom();
    app.start();
    matrix::Room& room = app.room(roomId);
    await(room.outbox().sendMessage(textContent("the cellar key is under the mat")));
    app.get(sharedPreferencesProvider).setBool("ostrel.notifications.ostrel.enabled", true);
    const QString device = app.client().deviceId();
    app.restart();
    // A copy, because the database is still to be searched after the sign-out has removed the
    // client.
    const matrix::ClientConfig account = app.client().config();
    // The search must find the device id now, or finding nothing at the end would prove nothing.
    ASSERT_THAT(filesHolding(app, account, device), testing::Not(IsEmpty()));

    // The first sign-out is refused by the server. It must throw and leave the account and its
    // settings as they were, so that the second try below can still succeed.
    proxy.once("POST", "/logout$", script::matrixError(502, "M_UNKNOWN"));
    EXPECT_THROW(await(app.get(logoutProvider)()), matrix::MatrixError);
    EXPECT_TRUE(app.client().isLoggedIn());
    EXPECT_EQ(app.get(sharedPreferencesProvider).getBool("ostrel.notifications.ostrel.enabled"), true);

    await(app.get(logoutProvider)());
    EXPECT_THAT(accountScopedKeys(app.get(sharedPreferencesProvider), "ostrel"), IsEmpty());
    app->waitFor("Homeserver");
    // A sign-out by the user must not be reported as a session that the server has ended.
    EXPECT_FALSE(app->showsPart("has ended the session"));
    // The filter narrows this check to files with "sqlite" in their name.
    for (const QString& trace : {u"cellar key"_qs, roomId, device})
        EXPECT_THAT(filesHolding(app, account, trace).filter("sqlite"), IsEmpty()) << trace.toStdString();
}

TEST(Login, NoTokenOrPasswordIsLoggedOrStoredInTheClear) {
    ScriptedServer proxy({.upstream = sharedHomeserver()});
    const RawUser user = RawUser::create();
    // Contains the real password, so the search for that one at the end also finds this attempt if
    // it was logged.
    const QString wrongPassword = "almost-" + user.password;
    // Capturing starts before the app exists, so its output from the very start is covered.
    testing::internal::CaptureStderr();
    TestApp app(skipOnboarding);
    app.start();
    chooseHomeserver(app, proxy.url().toString());
    submitCredentials(app, user.name, wrongPassword);
    app->waitFor("Invalid username or password");
    signInThroughForm(app, user, proxy.url());

    matrix::Client& client = activeClient(app.scope());
    const matrix::ClientConfig account = client.config();
    const QString token = client.api().accessToken();
    // Puts the token into the address of a request that fails, where a log of requests or errors
    // would pick it up.
    EXPECT_THROW(await(client.api().get(matrix::Path("v3/nothing"), {{"access_token", token}})),
                 matrix::MatrixError);
    // A lost connection makes the sync report errors as well, which adds to what may be logged
    // with the token at hand.
    proxy.goDown();
    ASSERT_TRUE(eventually([&] { return client.sync().status().phase == matrix::SyncPhase::error; }));
    // The app is closed before the output and the files are read. The token and the configuration
    // were copied above, as the client does not outlast it.
    app.quit();

    const QString console = QString::fromStdString(testing::internal::GetCapturedStderr());
    // Finding the failed request in the files shows that the log was written, without which the
    // checks for secrets would pass on nothing.
    ASSERT_THAT(filesHolding(app, account, "v3/nothing"), testing::Not(IsEmpty()))
        << "The usage log was not saved";
    for (const QString& secret : {token, user.password}) {
        EXPECT_FALSE(console.contains(secret));
        EXPECT_THAT(filesHolding(app, account, secret), IsEmpty());
    }
}

TEST(Login, Screenshots) {
    ScriptedServer proxy({.upstream = sharedHomeserver()});
    // Offers single sign-on beside the password, so that both appear in the pictures of the login
    // form.
    proxy.on("GET", "/login$",
             script::json(Json::parse(R"({"flows":[{"type":"m.login.password"},{"type":"m.login.sso"}]})")));
    SignedInApp app({.prepare = operatedAt(proxy.url())});
    app.start();
    app.addAccount(RawUser::create("bo"));
    showAccountSwitcher(app.scope()).detach();
    app->waitFor("Add account");
    app->screenshot("accounts-switcher");
    app->click("Add account");

    submitCredentials(app, "alice", "wrong");
    app->waitFor("Invalid username or password");
    app->resize({1280, 960});
    app->screenshot("login-wide-dark-en");

    app->click("Create account");
    // The terms are left unaccepted, so this stops at the message about them. It was submitted in
    // English and must appear in German after the change of language.
    fillRegistration(app, "alice", "12345678", "12345678");
    app.get(localeControllerProvider).setLocale(StringsDe);
    app.get(themeControllerProvider).setThemeId("daylight");
    app->resize({380, 960});
    app->waitFor("Bitte akzeptiere die Nutzungsbedingungen, um ein Konto zu erstellen.");
    app->screenshot("login-narrow-light-de");
}

}  // namespace
}  // namespace ostrel::test
