/*
 * Runs the signed-in application against scripted bridges and follows a user through connecting,
 * using and disconnecting chat networks. A test first decides what "localhost" publishes and how
 * each bridge answers, then starts the application, works its screens by their visible texts, and
 * finally checks the route, the stored preferences and the requests that reached the bridge.
 * Servers, the operator's name and a fake clock have to be set before the start, because they are
 * put in place while the application is built. Bridge answers may also be changed later, and the
 * newer one then takes over.
 */
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "base/files.h"
#include "bridges/bridge_fixture.h"
#include "core/bridges/bridge_status.h"
#include "core/l10n/common_strings.h"
#include "core/overlays/overlays.h"
#include "core/ports/bridge_port.h"
#include "core/router/router.h"
#include "export/account_page.h"
#include "features/connect/connect_strings.h"
#include "features/connect/entry/bridge_entry.h"
#include "features/connect/entry/bridge_intent.h"
#include "platform/preference_store.h"
#include "support/await.h"
#include "support/fake_clock.h"
#include "window/looks.h"

namespace ostrel::test {
namespace {

// Completes `extra` into a login step as a bridge sends it. The login id contains a space, so a
// test can see whether it is escaped in addresses.
Json step(const QString& type, Json extra = Json::object()) {
    extra.set("type", type);
    extra.set("login_id", "login 1");
    extra.set("step_id", "step-" + type);
    return extra;
}

// After such a step the application shows the data and polls the bridge's display_and_wait address
// until the user has acted on the phone.
Json qrStep(const QString& data) {
    return step("display_and_wait",
                Json::object({{"display_and_wait", Json::object({{"type", "qr"}, {"data", data}})}}));
}

Json codeStep(const QString& code) {
    return step("display_and_wait",
                Json::object({{"display_and_wait", Json::object({{"type", "code"}, {"data", code}})}}));
}

// Asks for a single phone number, which the application sends back under the field's id.
Json phoneStep() {
    return step(
        "user_input",
        Json::object(
            {{"user_input", Json::object({{"fields", Json::array({Json::object({{"id", "phone_number"},
                                                                                {"type", "phone_number"},
                                                                                {"name", "Phone"}})})}})}}));
}

class Connect : public BridgeFixture {
protected:
    // Starts with three published bridges that have no logins yet. Tests that need other bridges
    // or logins from the beginning call `app.start()` themselves.
    void start() {
        publish({"whatsapp", "telegram", "signal"});
        answerWhoAmI("whatsapp", {});
        answerWhoAmI("telegram", {});
        answerWhoAmI("signal", {});
        app.start();
    }

    QString location() { return app.get(routerProvider).location(); }
    // Reads the QR code from the rendered window with the external program zbarimg, so it judges
    // the pixels a phone would see and not the data behind them. Without that program the wait
    // fails.
    QString decodeWindow() {
        QTemporaryDir folder;
        const QString file = folder.filePath("window.png");
        // Without a finished frame the picture could still show the previous screen.
        app->waitForFrame();
        EXPECT_TRUE(app->window().grabWindow().save(file));
        QProcess zbar;
        zbar.start("zbarimg", {"--quiet", "--raw", file});
        EXPECT_TRUE(zbar.waitForFinished(30'000));
        return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
    }
};

TEST_F(Connect, UnofficialNetworksAskOnceForEachAccountAndTelegramNever) {
    start();
    app.go("/settings/bridges");
    app->click("WhatsApp");
    app->waitFor("Connect WhatsApp?");
    app->click("Cancel");
    // Cancelling stores no consent, so the next click has to ask again.
    app->waitUntilGone("Connect WhatsApp?");
    EXPECT_EQ(location(), "/settings/bridges");

    app->click("WhatsApp");
    app->click("Continue");
    app->waitFor("Scan a QR code");
    EXPECT_EQ(location(), "/settings/bridges/whatsapp");
    // This entry is what lets the next click on WhatsApp go straight to the methods. Other tests
    // write it themselves to skip the question.
    EXPECT_TRUE(app.get(sharedPreferencesProvider).contains("ostrel.bridges.ack.ostrel.whatsapp"));
    app.get(routerProvider).pop();
    app->click("WhatsApp");
    app->waitFor("Scan a QR code");
    app.get(routerProvider).pop();

    // Telegram opens its methods without a question, though no consent was stored for it.
    app->click("Telegram");
    app->waitFor("Scan a QR code");
    EXPECT_EQ(location(), "/settings/bridges/telegram");
    app.get(routerProvider).pop();

    app->click("Signal");
    // Signal gets a question of its own, and the text has to say why it is offered at all.
    app->waitFor("Connect Signal anyway?");
    app->waitForPart("because the server localhost publishes it");
}

TEST_F(Connect, AnAutoAcceptSettingThatCannotBeStoredIsReported) {
    start();
    app.go("/settings/bridges");
    const QString title = "Accept bridge chats automatically";
    const bool before = app->waitFor(title).property("value").toBool();
    const QString file = app.profile().folders.applicationSupport + "/preferences.json";
    // The file has to go first, since a folder cannot be made at a path that a file occupies.
    QFile::remove(file);
    ensureFolder(file + "/in-the-way");  // so that the next save fails
    app->click(title);
    app->waitForPart("Could not save the setting");
    // The switch shows the new value although the save failed.
    EXPECT_EQ(app->waitFor(title).property("value").toBool(), !before);  // kept for this run
    ASSERT_TRUE(QDir(file).removeRecursively());
}

TEST_F(Connect, TheQrCodeOnScreenIsTheBridgesAndCompletingLeadsToTheArrival) {
    // Punctuation such as commas, "@", "=" and "?" must come through the code unchanged.
    const QString data = "2@Zq8Jc3bUo0mZ,x9Y2bQk3nL0=,AbCdEf123456==,https://example.org/x?y=z";
    bridge.on("POST", "/whatsapp/v3/login/start/qr$", script::json(qrStep(data)));
    QPointer<Exchange> poll;
    // Keeps the poll open without an answer, so the code stays on screen until the test completes
    // the login.
    bridge.on("POST", "/display_and_wait$", [&](Exchange& exchange) { poll = &exchange; });
    start();
    app.get(sharedPreferencesProvider).setString("ostrel.bridges.ack.ostrel.whatsapp", "2026-01-01T00:00:00");
    // With `start=1` the screen begins the QR login by itself, without a method being chosen.
    app.go("/settings/bridges/whatsapp?start=1");
    app->waitFor("Scan with your phone to connect");
    app->waitForPart("point the camera at this code");
    EXPECT_EQ(decodeWindow(), data);

    // The code may be drawn before the poll has reached the server, so the exchange has to be
    // awaited before it is answered.
    ASSERT_TRUE(eventually([&] { return poll != nullptr; }));
    poll->answer(Answer::json(step("complete")));
    app->waitFor("WhatsApp connected");
    EXPECT_EQ(location(), "/rooms");
    app->waitFor("Bringing in your WhatsApp chats…");
}

TEST_F(Connect, ExpiredPairingCodesRestartSilentlyThreeTimes) {
    bridge.on("POST", "/login/start/phone$", script::json(phoneStep()));
    bridge.on("POST", "/user_input$", script::json(codeStep("WXYZ-1234")));
    // Four timeouts cover the first attempt and three silent restarts. Only the fourth brings up
    // the message.
    bridge.on("POST", "/display_and_wait$", script::answer(Answer::matrixError(400, "FI.MAU.LOGIN_TIMEOUT")),
              4);
    start();
    app.go("/settings/bridges/telegram");
    app->click("Use phone number");
    // The spaces around the number are cut off before it is sent.
    app->fill("Phone number", "  +49 151 2345678 ");
    app->press(Qt::Key_Return);
    app->waitFor("The code has expired. Start again to get a new one.");

    // Each restart begins a new login and submits the number again without asking the user, so
    // four identical submissions arrive.
    const QList<ServedRequest> submitted = bridge.requests("POST", "/user_input$");
    ASSERT_EQ(submitted.size(), 4);
    for (const ServedRequest& request : submitted)
        EXPECT_EQ(request.json(), Json::object({{"phone_number", "+49 151 2345678"}}));
    EXPECT_EQ(bridge.count("POST", "/login/start/phone$"), 4);
}

TEST_F(Connect, AWrongCodeKeepsTheTextAndCancelEndsThePollAtOnce) {
    const Json codeField = step(
        "user_input",
        Json::object(
            {{"user_input",
              Json::object({{"fields", Json::array({Json::object({{"id", "code"}, {"type", "code"}})})}})}}));
    bridge.on("POST", "/login/start/phone$", script::json(codeField));
    // Refuses the first submission only. The text must stay in its field, because the second
    // Continue sends it without typing it again.
    bridge.once("POST", "/user_input$", script::answer(Answer::matrixError(400, "FI.MAU.BAD_CODE")));
    start();
    app.go("/settings/bridges/telegram");
    app->click("Use phone number");
    app->fill("Code", "12345");
    app->click("Continue");
    app->waitFor("That code is not right. Check it and try again.");
    EXPECT_EQ(app->find("Code")->property("text").toString(), "12345");

    // Guarded pointers turn null when the server drops an exchange, which is how the test sees
    // that a poll has ended.
    QList<QPointer<Exchange>> polls;
    bridge.on("POST", "/user_input$", script::json(codeStep("ABCD")));
    bridge.on("POST", "/display_and_wait$", [&](Exchange& exchange) { polls.append(&exchange); });
    bridge.on("POST", "/login/cancel/", script::json(Json::object()));
    app->click("Continue");
    app->waitFor("ABCD");
    ASSERT_TRUE(eventually([&] { return polls.size() == 1; }));
    app->click("Cancel");
    app->waitFor("Use phone number");
    // The pattern is matched against the readable path with its space, while `target` below holds
    // the address as it was sent, with %20.
    ASSERT_TRUE(eventually([&] { return bridge.count("POST", "/login/cancel/login 1$") == 1; }));
    // The poll was never answered, so it can end only because the application closes it on Cancel.
    EXPECT_TRUE(eventually([&] { return polls.front() == nullptr; }));
    EXPECT_EQ(bridge.requests("POST", "/login/cancel/").front().target,
              "/_ostrel/bridges/telegram/v3/login/cancel/login%201?user_id=" +
                  QUrl::toPercentEncoding(app.client().userId().toString()));
}

TEST_F(Connect, APasswordIsSentAsTypedAndOtherFieldsTrimmed) {
    // The first field must lose its outer spaces, while in a password they may be part of the
    // secret and have to arrive untouched.
    const Json fields = Json::array({Json::object({{"id", "user"}, {"type", "email"}, {"name", "E-mail"}}),
                                     Json::object({{"id", "secret"}, {"type", "password"}})});
    bridge.on(
        "POST", "/login/start/phone$",
        script::json(step("user_input", Json::object({{"user_input", Json::object({{"fields", fields}})}}))));
    bridge.on("POST", "/user_input$", script::json(step("complete")));
    start();
    app.go("/settings/bridges/telegram");
    app->click("Use phone number");
    app->fill("E-mail", " kim@example.org ");
    app->fill("Password", "  two spaces  ");
    app->press(Qt::Key_Return);
    app->waitFor("Telegram connected");
    EXPECT_EQ(bridge.requests("POST", "/user_input$").front().json(),
              Json::object({{"secret", "  two spaces  "}, {"user", "kim@example.org"}}));
}

// Once the wish has opened the screen, it must be gone from memory and from the preferences, or it
// would open the screen again. The single login start shows that it acted once.
TEST_F(Connect, AWishFromBeforeSignUpOpensItsConnectScreenOnce) {
    bridge.on("POST", "/login/start/qr$", script::json(qrStep("2@wish")));
    // Leaves the poll without an answer, so the screen stays at the code.
    bridge.on("POST", "/display_and_wait$", script::stall());
    start();
    app.get(bridgeIntentProvider).setNetwork(BridgeNetwork::telegram);
    app->waitFor("Scan with your phone to connect");
    EXPECT_EQ(location(), "/settings/bridges/telegram?start=1");
    EXPECT_EQ(app.get(bridgeIntentProvider).get(), std::nullopt);
    EXPECT_FALSE(app.get(sharedPreferencesProvider).contains("ostrel.bridges.connectAfterSignUp"));
    EXPECT_EQ(bridge.count("POST", "/login/start/qr$"), 1);
}

TEST_F(Connect, AWishWaitsForABridgeThatCannotBeAskedAndThenOpensItsScreenAnyway) {
    // Has to be set before the start, when `prepare` puts it in place of the real clock.
    clock = std::make_shared<FakeClock>();
    publish({"telegram"});
    // A bridge that answers with an error has the status unknown, which is different from having
    // no logins.
    bridge.on("GET", "/telegram/v3/whoami$", script::matrixError(502, "M_UNKNOWN"));
    app.start();
    ASSERT_EQ(await(app.get(bridgeStatusProvider).loaded(BridgeNetwork::telegram)), BridgeStatus::unknown);
    app.get(bridgeIntentProvider).setNetwork(BridgeNetwork::telegram);
    // Other upkeep shares the clock (a failed device list update is tried again after 2 s), and the statuses
    // ask again whenever the accounts change, as a slow sign-in does: so an alarm counts only once the
    // status is known, which is when the wish sets its own, and the bridge is asked at least once per pause.
    const auto telegram = [&] { return app.get(bridgeStatusProvider).status(BridgeNetwork::telegram); };
    // The wish asks again after 2, 5 and 10 seconds. Each pause is checked from both sides: 1 ms
    // before its end the screen is still closed, and the last millisecond brings a new request.
    for (const Duration pause : {2s, 5s, 10s}) {
        ASSERT_TRUE(eventually([&] {
            return telegram() == BridgeStatus::unknown && clock->hasAlarmIn(pause);
        })) << pause.count();
        // Counted anew for each pause, as other requests may have come in since the last one.
        const int asked = bridge.count("GET", "/telegram/v3/whoami$");
        clock->advance(pause - 1ms);
        EXPECT_NE(location(), "/settings/bridges/telegram?start=1");
        clock->advance(1ms);
        ASSERT_TRUE(eventually([&] { return bridge.count("GET", "/telegram/v3/whoami$") > asked; }));
    }
    // After the third fruitless question the screen opens all the same, and the wish is used up.
    EXPECT_TRUE(eventually([&] { return location() == "/settings/bridges/telegram?start=1"; }));
    EXPECT_EQ(app.get(bridgeIntentProvider).get(), std::nullopt);
}

// Nothing is published here, so the user's own server offers no bridge. In the first round the
// operator's server can step in, in the second there is none.
TEST_F(Connect, NetworksThatNeedAnAccountOnTheOperatorsServerOfferOneOnlyWhereThereIsSuchAServer) {
    for (const QString& server : {u"operator.example"_qs, QString()}) {
        SCOPED_TRACE(server.toStdString());
        // Copied into the scope at the start, so it has to be set before it.
        operatorServer = {server};
        app.start();
        app.go("/settings/bridges");
        app->waitFor(ConnectStrings().title());
        // Signal is never offered by an account on a server that publishes no bridge for it.
        EXPECT_TRUE(eventually(
            [&] { return app.get(bridgeStatusProvider).status(BridgeNetwork::signal).has_value(); }));
        // Tells something only because the status was awaited first. Earlier, Signal could be
        // missing just because the answer was still on its way.
        EXPECT_FALSE(app->shows("Signal"));
        if (server.isEmpty()) {
            EXPECT_TRUE(eventually([&] { return !app->shows("WhatsApp") && !app->shows("Telegram"); }));
            EXPECT_FALSE(app->shows("Connect through an Ostrel account"));
            break;
        }
        app->waitFor("Connect through an Ostrel account");
        app->waitFor("Telegram");
        // The ordinary invitations must not appear, as the user's own server could not fulfil
        // them.
        EXPECT_FALSE(app->shows("Bring your WhatsApp chats into Ostrel"));
        EXPECT_FALSE(app->shows("Bring your Telegram chats into Ostrel"));
        app->click("WhatsApp");
        app->waitFor("WhatsApp needs an Ostrel account");
        app->waitForPart("Your server does not connect WhatsApp itself.");
        // The click leads to the explanation, and the usual question about connecting is not
        // asked.
        EXPECT_FALSE(app->shows("Connect WhatsApp?"));
        // Ends this run so that the next round can start with another operator.
        app.quit();
    }
}

TEST_F(Connect, ConnectedLoginsAreListedAndDisconnectedAfterAsking) {
    publish({"whatsapp", "telegram"});
    // The login id contains a slash, which has to be sent as %2F when signing out, or it would
    // split the path. Its state BAD_CREDENTIALS appears as "Needs reconnecting".
    bridge.on(
        "GET", "/whatsapp/v3/whoami$",
        script::json(Json::object(
            {{"login_flows", Json::array({Json::object({{"id", "qr"}})})},
             {"logins", Json::array({Json::object(
                            {{"id", "l/1"}, {"name", "+49 151"}, {"state_event", "BAD_CREDENTIALS"}})})}})));
    // This bridge answers properly but offers only two flows that the application has no method
    // for, so the screen says that there is no way to sign in.
    bridge.on("GET", "/telegram/v3/whoami$",
              script::json(Json::object({{"login_flows", Json::array({Json::object({{"id", "manual"}}),
                                                                      Json::object({{"id", "bot"}})})}})));
    bridge.on("POST", "/logout/", script::json(Json::object()));
    app.start();
    app.go("/settings/bridges/whatsapp?start=1");
    app->waitFor("+49 151");
    app->waitFor("Needs reconnecting");
    EXPECT_EQ(bridge.count("POST", "/login/start/"), 0);  // connected already: nothing starts by itself

    // Forgets the requests so far, so the counts below concern only the disconnecting.
    bridge.clearRequests();
    app->click("Disconnect");
    app->waitFor("Disconnect WhatsApp?");
    app->click("Cancel");
    // Nothing may be sent before the question is confirmed.
    EXPECT_EQ(bridge.count("POST", "/logout/"), 0);
    app->click("Disconnect");
    app->waitForPart("new WhatsApp messages stop arriving here");
    // Once signed out, the bridge knows the login no more, and the screen asks it again.
    bridge.on("GET", "/whatsapp/v3/whoami$",
              script::json(Json::object({{"login_flows", Json::array({Json::object({{"id", "qr"}})})},
                                         {"logins", Json::array()}})));
    app->click("Disconnect");  // the dialog's, which lies on top
    app->waitFor("Disconnected");
    // The user id follows as a query and is cut off before the comparison.
    EXPECT_EQ(bridge.requests("POST", "/logout/").front().target.split('?').front(),
              "/_ostrel/bridges/whatsapp/v3/logout/l%2F1");
    app->waitUntilGone("+49 151");

    app.go("/settings/bridges/telegram");
    app->waitFor("The bridge offers no way to sign in right now. Try again in a moment.");
    app->click("Retry");
    // The first request came with the status, so a second one shows that Retry really asks again.
    ASSERT_TRUE(eventually([&] { return bridge.count("GET", "/telegram/v3/whoami$") >= 2; }));
}

// Two of the three bridges fail when asked for their logins. They are returned by their display
// names, and the third is signed out regardless.
TEST_F(Connect, SigningOutOfTheBridgesAwaitsTheDirectoryAndNamesWhatFailed) {
    publish({"whatsapp", "telegram", "signal"});
    for (const QString& network : QStringList{"whatsapp", "telegram"})
        bridge.on("GET", "/" + network + "/v3/whoami$", script::matrixError(500, "M_UNKNOWN"));
    answerWhoAmI("signal", {"s1"});
    bridge.on("POST", "/logout/", script::json(Json::object()));
    app.start();
    // Asked at once, while the directory may still be on its way.
    const BridgeSignOut signOut = await(app.get(bridgePortProvider).signOutOfBridges());
    EXPECT_EQ(signOut, (BridgeSignOut{.failedNetworks = {"WhatsApp", "Telegram"}}));
    EXPECT_EQ(bridge.count("POST", "/signal/v3/logout/s1$"), 1);
}

TEST_F(Connect, AnAccountWhoseBridgesCannotBeListedIsNotDeletedAsThoughSignedOut) {
    // Nothing is published yet, so the lookup of the bridges fails. That must not count as having
    // none, since open logins would be left behind when the account is deleted.
    app.start();  // Its server's web site refuses.
    openAccountPage(app);
    // Goes through the whole dialog from the account page. It is run twice, before and after the
    // server can be reached.
    const auto deactivate = [&] {
        app->scroll(app->centreOf("Deactivate account"), -30);
        app->click("Deactivate account");
        app->fill("@name:server", app.user.id);
        app->click("Deactivate");
    };
    deactivate();
    app->waitFor("Connection not closed");
    app->waitForPart("could not be reached just now");
    app->click("Cancel");
    app->waitUntilGone("Connection not closed");

    // The server is asked again at once, and the login it now lists is closed before the account goes.
    publish({"whatsapp"});
    answerWhoAmI("whatsapp", {"w1"});
    bridge.on("POST", "/logout/", script::json(Json::object()));
    deactivate();
    app->waitFor("Enter your password to permanently deactivate this account.");
    // The logout has already been counted when the password is asked for, so the bridges are
    // closed before the account can be deleted.
    EXPECT_EQ(bridge.count("POST", "/whatsapp/v3/logout/w1$"), 1);
}

TEST_F(Connect, TheLoginsOfEachBridgeAreListedInTheDirectorysOrder) {
    publish({"whatsapp", "telegram", "signal"});
    answerWhoAmI("whatsapp", {"w1"});
    // The failing bridge stands between two working ones, which shows that an error neither ends
    // the list nor changes its order.
    bridge.on("GET", "/telegram/v3/whoami$", script::matrixError(500, "M_UNKNOWN"));
    answerWhoAmI("signal", {});
    app.start();
    const QList<BridgeLogins> bridges = await(app.get(bridgePortProvider).bridgeLogins());
    ASSERT_EQ(bridges.size(), 3);
    EXPECT_EQ(bridges[0].network, "whatsapp");
    ASSERT_TRUE(bridges[0].logins.has_value());
    ASSERT_EQ(bridges[0].logins->size(), 1);
    EXPECT_EQ(bridges[0].logins->front().id, "w1");
    EXPECT_EQ(bridges[1].network, "telegram");
    EXPECT_TRUE(bridges[1].error) << "and the next bridge is asked all the same";
    EXPECT_EQ(bridges[2].network, "signal");
    // A bridge without logins has an empty list and not a missing one, which keeps it apart from
    // the bridge that failed.
    EXPECT_EQ(bridges[2].logins, std::optional(QList<BridgeLogins::Login>()));
}

// Its button leads to an account on the operator's server, which a build without one cannot offer.
TEST_F(Connect, AServerWithoutTheBridgeOffersAnOstrelAccountOnlyWhereThereIsOne) {
    for (const QString& operatorName : {QString("operator.example"), QString()}) {
        SCOPED_TRACE(operatorName.toStdString());
        operatorServer = {operatorName};
        // Only Telegram is published, so the WhatsApp page opened below has no bridge on the
        // user's server.
        publish({"telegram"});
        answerWhoAmI("telegram", {});
        app.start();
        app.go(connectRoute(BridgeNetwork::whatsapp));
        app->waitForPart("Your server has no WhatsApp connection of its own.");
        // The button is checked for presence in one round and absence in the other. Without this
        // wait and a fresh frame, the absence could be seen too early.
        await(app.get(bridgeStatusProvider).loaded(BridgeNetwork::whatsapp));
        app->waitForFrame();
        EXPECT_EQ(app->shows("Create an Ostrel account"), !operatorName.isEmpty());
        app.quit();
    }
}

// Takes a picture of each screen in each look, all in one run of the application. The answers are
// chosen so that every screen can be reached and stays still: WhatsApp stops at its input field
// and its QR code, Telegram shows a pairing code and an error, and Signal has a login.
TEST_F(Connect, Screenshots) {
    bridge.on("POST", "/login/start/qr$", script::json(qrStep("2@example-data,for,a,code")));
    bridge.on("POST", "/whatsapp/v3/login/start/phone$", script::json(phoneStep()));
    bridge.on("POST", "/telegram/v3/login/start/phone$", script::json(codeStep("WXYZ-1234")));
    // Also matches the general answer for QR logins above, and takes over from it for Telegram.
    bridge.on("POST", "/telegram/v3/login/start/qr$", script::matrixError(500, "M_UNKNOWN"));
    bridge.on("POST", "/display_and_wait$", script::stall());
    start();
    // Replaces the empty answer that `start` has set, so that the Signal page lists a login.
    answerWhoAmI("signal", {"+49 151 2345678"});
    app.get(sharedPreferencesProvider).setString("ostrel.bridges.ack.ostrel.whatsapp", "2026-01-01T00:00:00");
    for (const Look& look : allLooks()) {
        const ConnectStrings texts(look.strings);
        const QString suffix = look.suffix();
        wear(app, look);
        app.go("/settings");
        app->waitFor("WhatsApp");
        app->screenshot("settings-home" + suffix);
        app.go("/rooms");
        app->waitFor(texts.connectChats());
        app->screenshot("rooms-prompt" + suffix);
        app.go("/settings/bridges");
        // Each picture waits for a text in the language of the current look, so it cannot show the
        // screen before it.
        app->waitFor(texts.title());
        app->screenshot("bridges" + suffix);
        app.go("/settings/bridges/whatsapp");
        app->waitFor(texts.scanQr());
        app->screenshot("connect-methods" + suffix);
        app->click(texts.usePhone());
        app->waitFor(texts.phoneNumber());
        app->screenshot("connect-input" + suffix);
        app.go("/settings/bridges/whatsapp?start=1");
        app->waitFor(texts.scanToConnect());
        app->screenshot("connect-qr" + suffix);
        app.go("/settings/bridges/telegram");
        app->click(texts.usePhone());
        app->waitFor("WXYZ-1234");
        app->screenshot("connect-code" + suffix);
        // Cancelling the code leads back to the methods, where the QR login is then chosen to
        // bring up the error.
        app->click(CommonStrings(look.strings).cancel());
        app->click(texts.scanQr());
        app->waitFor(CommonStrings(look.strings).retry());
        app->screenshot("connect-error" + suffix);
        app.go("/settings/bridges/signal");
        app->waitFor(texts.connectAnother());
        app->screenshot("connect-logins" + suffix);
    }
}

}  // namespace
}  // namespace ostrel::test
