/*
 * Walks through the account page of a signed-in app: changing name and status, exporting chats,
 * saving the account data and deactivating the account. The app talks to a real homeserver through
 * a proxy, which can fail or hold single requests, while bridges and file dialogs are fakes that a
 * test fills beforehand and reads afterwards. Most tests prepare rooms or answers, call open() and
 * then act through the texts on the page. Results are checked on the server, on disk or in the
 * app's state, often with a wait, since they arrive after the click.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

#include "base/files.h"
#include "core/l10n/common_strings.h"
#include "core/l10n/locale_controller.h"
#include "core/matrix/accounts.h"
#include "core/overlays/overlays.h"
#include "core/theme/theme_controller.h"
#include "export/account_page.h"
#include "features/room_details/files/chat_export_strings.h"
#include "features/settings/account/account_controller.h"
#include "features/settings/account/account_strings.h"
#include "matrix/rooms/rooms.h"
#include "platform/preference_store.h"
#include "support/await.h"
#include "support/scripted_server.h"
#include "window/fake_ports.h"

namespace ostrel::test {
namespace {

/// Bridges whose sign-out fails for the networks named in `failing`.
struct FakeBridgeSignOut : FakeBridges {
    // Each call counts, whether or not networks fail, so the tests can tell how often the app
    // tried. With an empty list every network counts as signed out.
    Task<BridgeSignOut> signOutOfBridges() override {
        ++signOuts;
        co_return BridgeSignOut{.failedNetworks = failing};
    }

    // Read when the sign-out is called, so a test may still change it after the app has started.
    QStringList failing;
    int signOuts = 0;
};

class AccountScreen : public testing::Test {
protected:
    // The app is created here but not started, so that a test can first make rooms or script
    // answers. The prepare hook puts the fake in place of the real bridges and keeps a pointer to
    // it in the fixture.
    void SetUp() override {
        app = std::make_unique<SignedInApp>(
            SignedInApp::Options{.via = proxy.url(), .prepare = [this](ProviderScope& scope) {
                                     bridges = installFake<FakeBridgeSignOut>(scope, bridgePortProvider);
                                 }});
    }

    void open() {
        app->start();
        openAccountPage(*app);
    }

    /// The card's title says the same as its button, which is below it.
    void clickDeactivate(const QString& label = "Deactivate account") {
        (*app)->scroll((*app)->centreOf(label), -30);
        (*app)->click(label);
    }

    // Asks the homeserver with the account's own token, apart from what the app believes. The
    // token stops working with the account, and the answer is then 401.
    bool isDeactivated() const {
        return app->user.tryRequest("GET", "/_matrix/client/v3/account/whoami").status == 401;
    }

    // The order matters: members are destroyed from the last to the first, so the app goes while
    // the proxy and the fake it uses still exist.
    ScriptedServer proxy{{.upstream = sharedHomeserver()}};
    std::shared_ptr<FakeBridgeSignOut> bridges;
    std::unique_ptr<SignedInApp> app;
};

TEST_F(AccountScreen, ChangesTheNameAndTheStatusOnTheServer) {
    open();
    (*app)->click("Display name");
    (*app)->fill("How others see you", "  Kim Novak ");
    (*app)->click("Save");
    (*app)->waitFor("Display name updated");
    // The name is read back from the homeserver, as the note on the page alone would not prove
    // that it was stored. It must come without the blanks that were typed around it.
    const QString path = "/_matrix/client/v3/profile/" + app->user.id + "/displayname";
    EXPECT_EQ(app->user.request("GET", path)["displayname"].toString(), "Kim Novak");

    (*app)->click("Matrix status message");
    (*app)->fill("What are you up to?", "Gardening");
    (*app)->click("Save");
    (*app)->waitFor("Status updated");
    const Json presence = app->user.request("GET", "/_matrix/client/v3/presence/" + app->user.id + "/status");
    EXPECT_EQ(presence["status_msg"].toString(), "Gardening");
    (*app)->waitFor("Gardening");
}

TEST_F(AccountScreen, ANameOrStatusAnsweredAfterThePageHasGoneIsNotWritten) {
    // Both dialogs go through the same steps: open one, leave the page under it, then save.
    for (const QString& row : {QString("Display name"), QString("Matrix status message")}) {
        open();
        (*app)->click(row);
        // The hint inside the field stands for the dialog: it is there while the dialog is open
        // and gone once it has closed.
        const QString hint =
            row == "Display name" ? QString("How others see you") : QString("What are you up to?");
        (*app)->waitFor(hint);
        // Leaves the page while the dialog stays open. The text can still be filled in afterwards,
        // but the page that asked for it is gone when the answer comes.
        app->go("/settings");
        (*app)->waitUntilGone("Matrix ID");
        (*app)->fill(hint, "Late");
        (*app)->click("Save");
        (*app)->waitUntilGone(hint);
    }
    proxy.clearRequests();
    openAccountPage(*app);
    EXPECT_EQ(proxy.count("PUT", "/displayname$"), 0);
    EXPECT_EQ(proxy.count("PUT", "/presence/"), 0);
    const QString path = "/_matrix/client/v3/profile/" + app->user.id + "/displayname";
    EXPECT_NE(app->user.request("GET", path)["displayname"].toString(), "Late");
}

TEST_F(AccountScreen, ExportsAllCommunicationIntoASubfolderPerChat) {
    const QString room = app->user.createRoom(Json::object({{"name", "Allotment"}}));
    for (int i = 0; i < 3; ++i) app->user.sendText(room, "Seed " + QString::number(i));
    // A space is a room as well, but holds no conversation. The summary further down counts one
    // chat, so the space must have been left out.
    app->user.createRoom(
        Json::object({{"name", "Club"}, {"creation_content", Json::object({{"type", "m.space"}})}}));
    open();
    app->room(room);
    (*app)->click("Export all communication");
    (*app)->waitFor("Choose export format");
    (*app)->click("JSON");
    (*app)->click("CSV");
    (*app)->click("Export");
    (*app)->waitFor("Export complete");
    (*app)->waitForPart("Exported 1 chats with");

    // The folder bears the name of the chat and lies directly in the downloads folder.
    const QDir folder(QDir(app->profile().folders.downloads).filePath("Allotment"));
    const QStringList files = folder.entryList(QDir::Files);
    // Two files are expected after the clicks on the formats, and the next step looks for the HTML
    // one among them.
    ASSERT_EQ(files.size(), 2) << files.join(", ").toStdString();
    // value(0) gives an empty name when no file matches, where an index would be out of range.
    const QString html = QString::fromUtf8(readFile(folder.filePath(files.filter(".html").value(0))));
    EXPECT_TRUE(html.contains("Seed 2</div>")) << html.toStdString();
    // A missing text has the index -1. "Seed 2" was found just above, so its index is real, and a
    // missing "Seed 0" would fail the check as well.
    EXPECT_TRUE(html.indexOf("Seed 2") < html.indexOf("Seed 0")) << "newest first";
    (*app)->click("Close");
    (*app)->waitUntilGone("Export complete");
}

TEST_F(AccountScreen, DeactivationWantsTheExactIdAndCancellingSendsNothing) {
    open();
    clickDeactivate();
    (*app)->waitFor("Type your user ID to confirm:");
    (*app)->fill("@name:server", app->user.id.toUpper());
    // The id is compared with its case, so the one in capitals leaves the button disabled.
    EXPECT_FALSE((*app)->waitFor("Deactivate").isEnabled());
    (*app)->fill("@name:server", " " + app->user.id + " ");
    EXPECT_TRUE((*app)->waitFor("Deactivate").isEnabled()) << "the blanks are dropped";
    (*app)->click("Cancel");
    (*app)->waitUntilGone("Type your user ID to confirm:");
    // Neither opening the dialog nor typing the right id may touch the bridges; only the button
    // does.
    EXPECT_EQ(bridges->signOuts, 0);
    EXPECT_FALSE(isDeactivated());
}

TEST_F(AccountScreen, ABridgeThatStaysConnectedIsNamedBeforeTheAccountGoes) {
    open();
    bridges->failing = {"WhatsApp", "Signal"};
    // The first round cancels at the warning and the second goes on. The dialog can be opened
    // again in between, which shows that cancelling left the account in place.
    for (const bool anyway : {false, true}) {
        clickDeactivate();
        (*app)->fill("@name:server", app->user.id);
        (*app)->click("Deactivate");
        (*app)->waitFor("Connection not closed");
        (*app)->waitForPart("WhatsApp, Signal could not be disconnected just now.");
        (*app)->click(anyway ? QString("Delete anyway") : QString("Cancel"));
        (*app)->waitUntilGone("Connection not closed");
    }
    (*app)->waitFor("Enter your password to permanently deactivate this account.");
    (*app)->fill("Password", app->user.password);
    (*app)->click("Confirm");
    // One sign-out for each round: the bridges are tried again after a cancel, and the earlier
    // result isn't reused.
    EXPECT_EQ(bridges->signOuts, 2);
    EXPECT_TRUE(eventually([&] { return isDeactivated(); }));
}

TEST_F(AccountScreen, ADeactivatedAccountIsForgottenHereAndTheNextOneTakesOver) {
    app->start();
    // The slot is the name under which the app keeps this account. It is noted now, because
    // app->client() may stand for another account later.
    const QString slot = app->client().name();
    const QString other = app->addAccount(RawUser::create("bo")).name();
    AccountsController& accounts = app->get(accountsProvider);
    // The first account is made the active one again after the second was added, since the page
    // deactivates the account that is active.
    await(accounts.select(slot));
    PreferenceStore& preferences = app->get(sharedPreferencesProvider);
    // Stands for the settings kept per account, whose keys end in the slot name. It has to vanish
    // with the account.
    preferences.setBool("ostrel.rooms.ghosted." + slot, true);
    openAccountPage(*app);

    clickDeactivate();
    (*app)->fill("@name:server", app->user.id);
    (*app)->click("Deactivate");
    (*app)->waitFor("Enter your password to permanently deactivate this account.");
    (*app)->fill("Password", app->user.password);
    (*app)->click("Confirm");
    ASSERT_TRUE(eventually([&] { return isDeactivated(); }));
    // The app clears up only after the server has confirmed, so this needs a wait of its own. An
    // empty owner then means that the slot is free.
    EXPECT_TRUE(eventually([&] { return !preferences.contains("ostrel.rooms.ghosted." + slot); }));
    EXPECT_EQ(accounts.ownerOf(slot), "");
    // The remaining account becomes active without anyone choosing it.
    EXPECT_TRUE(eventually([&] { return accounts.state().activeName == other; }));
}

TEST_F(AccountScreen, TheAccountDataHoldItsPartsInOrderAndAFailingOneDoesNotStopTheRest) {
    const RawUser other = RawUser::create("other");
    const QString invite = other.createRoom(Json::object({{"name", "Seed swap"}}));
    other.invite(invite, app->user.id);
    // One part of the data is made to fail on purpose; the others must still be fetched and
    // written.
    proxy.on("GET", "/pushers", script::matrixError(403, "M_FORBIDDEN"));
    open();
    // The document lists the chats the app knows, so the invite has to arrive before the download
    // starts.
    ASSERT_TRUE(eventually([&] { return app->client().rooms().find(matrix::RoomId(invite)) != nullptr; }));
    // Three outcomes side by side: a network with a login, one whose query failed and one with
    // neither. They end up as a list, an object with the error and null.
    bridges->logins = {
        {.network = "whatsapp", .logins = QList<BridgeLogins::Login>{{"l1", "+49 151 0000", "CONNECTED"}}},
        {.network = "telegram", .error = std::make_exception_ptr(Error("Bridge unreachable"))},
        {.network = "signal"}};

    FakeFileDialogs& dialogs = *app->profile().fileDialogs;
    (*app)->click("Download account data");
    // No answer is set yet, so the first dialog counts as cancelled. The next click must open a
    // second one, which gives the two prompts checked below.
    EXPECT_TRUE(eventually([&] { return dialogs.savePrompts.size() == 1; })) << "cancelled";
    const QString path = QDir(ensureFolder(app->profile().folders.downloads)).filePath("mine.json");
    dialogs.answer = {path};
    (*app)->click("Download account data");
    (*app)->waitFor("Account data saved");
    ASSERT_EQ(dialogs.savePrompts.size(), 2);
    EXPECT_EQ(dialogs.savePrompts[1].title, "Download account data");
    // The suggested name carries a date of four, two and two digits. Only its form is checked, so
    // the test doesn't depend on the day it runs.
    EXPECT_TRUE(QRegularExpression(R"(/ostrel-kontodaten-\d{4}-\d\d-\d\d\.json$)")
                    .match(dialogs.savePrompts[1].initialPath)
                    .hasMatch())
        << dialogs.savePrompts[1].initialPath.toStdString();

    const QByteArray bytes = readFile(path);
    // Compared byte by byte, which also fixes the line break and the indent of two blanks, so that
    // people can read the file.
    EXPECT_TRUE(bytes.startsWith("{\n  \"exportiert\": \"")) << bytes.left(40).toStdString();
    const Json document = Json::parse(bytes);
    // Collected in the order of the document, since the order of the parts is checked along with
    // their names.
    QStringList keys;
    for (const auto& [key, value] : document.view().members()) keys.append(key);
    EXPECT_EQ(keys, QStringList({"exportiert", "app", "konto", "homeserver", "profil", "verknuepfte_adressen",
                                 "sitzungen", "push_ziele", "kontoeinstellungen", "ignorierte_nutzer",
                                 "chats", "verbundene_netzwerke"}));
    EXPECT_EQ(document["konto"].toString(), app->user.id);
    // The failed part keeps its place and holds the error, so a reader can tell it from a part
    // that is merely empty, such as the "[]" of the next check.
    EXPECT_TRUE(document["push_ziele"]["error"].isString())
        << document["push_ziele"].serialize().toStdString();
    EXPECT_EQ(document["verknuepfte_adressen"].serialize(), "[]");
    EXPECT_EQ(document["sitzungen"].size(), 2) << "this session and the test's own";
    EXPECT_TRUE(document["profil"].isObject());
    // Without this flag the loop would pass even if the invite were missing from the list.
    bool sawInvite = false;
    for (const JsonView chat : document["chats"].elements()) {
        if (chat["id"].toString() != invite) continue;
        sawInvite = true;
        EXPECT_EQ(chat["status"].toString(), "invite");
        EXPECT_EQ(chat["verschluesselt"].asBool(), false);
    }
    EXPECT_TRUE(sawInvite);
    EXPECT_EQ(document["verbundene_netzwerke"].serialize(),
              R"({"whatsapp":[{"id":"l1","name":"+49 151 0000","status":"CONNECTED"}],)"
              R"("telegram":{"error":"Bridge unreachable"},"signal":null})");
}

TEST_F(AccountScreen, TheDataAccessRequestIsAnEmailInTheUsersLanguage) {
    // The expected address is spelled out in its encoded form, as an unencoded "&" or line break
    // in the text could cut the mail short. A blank is %20, a line break %0A and the dash in the
    // subject %E2%80%93.
    const QUrl mail = dataAccessRequest("privacy@example.org", "@kim:example.org", StringsEn);
    EXPECT_EQ(mail.scheme(), "mailto");
    EXPECT_EQ(
        mail.toEncoded(),
        "mailto:privacy@example.org?subject=Data%20access%20request%20(Art.%2015%20GDPR)%20%E2%80%93%20%40kim"
        "%3Aexample.org&body=Hello%2C%0A%0Aplease%20send%20me%20a%20copy%20of%20all%20personal%20data%"
        "20stored"
        "%20about%20my%20Ostrel%20account%20%40kim%3Aexample.org%2C%20log%20data%20included%2C%20and%20the%20"
        "information%20listed%20in%20Art.%2015%20GDPR.%0A%0AKind%20regards");
    // The German letters go out as UTF-8, so "Grüße" becomes Gr%C3%BC%C3%9Fe.
    EXPECT_TRUE(dataAccessRequest("a@b", "@k:x", StringsDe).toEncoded().contains("Viele%20Gr%C3%BC%C3%9Fe"));
}

TEST_F(AccountScreen, Screenshots) {
    // Made before the app starts, so that the first export already has a chat with a message in
    // it.
    app->user.sendText(app->user.createRoom(Json::object({{"name", "Allotment"}})), "Seed");
    open();
    for (const Strings strings : kSupportedLocales) {
        app->get(localeControllerProvider).setLocale(strings);
        for (const bool narrow : {false, true}) {
            for (const QString& theme : {QString("daylight"), QString("navy")}) {
                app->get(themeControllerProvider).setThemeId(theme);
                (*app)->resize(narrow ? QSize(380, 720) : QSize(1280, 720));
                const QString suffix = QString("-%1-%2-%3")
                                           .arg(strings.languageCode(), narrow ? u"narrow" : u"wide",
                                                theme == u"navy" ? u"dark" : u"light");
                (*app)->waitFor(strings.isGerman() ? QString("Matrix-ID") : QString("Matrix ID"));
                (*app)->scroll(
                    (*app)->centreOf(strings.isGerman() ? QString("Matrix-ID") : QString("Matrix ID")), 20);
                (*app)->screenshot("account" + suffix);
                (*app)->centreOf(strings.isGerman() ? QString("Kontodaten herunterladen")
                                                    : QString("Download account data"));
                (*app)->screenshot("account-data" + suffix);
                // Built for the language of this round, so that the clicks below find the texts
                // that are on the screen.
                const AccountStrings account(strings);
                // Held at the history of a chat that is new to it, the export shows how far it is until it is
                // cancelled.
                const QString fresh = app->user.createRoom(Json::object({{"name", "Allotment"}}));
                // The export can only be held at a chat the app already knows, so the new room has
                // to arrive first.
                ASSERT_TRUE(
                    eventually([&] { return app->client().rooms().find(matrix::RoomId(fresh)) != nullptr; }));
                // Holds just one request for messages. The first export hangs on it until it is
                // cancelled, and the second one runs through to its summary.
                proxy.once("GET", "/messages", script::stall());
                (*app)->click(account.exportAllCommunication());
                (*app)->click(ChatExportStrings(strings).exportAction());
                (*app)->waitFor(account.exportingCommunication());
                (*app)->screenshot("account-export-progress" + suffix);
                (*app)->click(CommonStrings(strings).cancel());
                (*app)->waitUntilGone(account.exportingCommunication());
                (*app)->click(account.exportAllCommunication());
                (*app)->click(ChatExportStrings(strings).exportAction());
                (*app)->waitFor(account.exportComplete());
                (*app)->screenshot("account-export-summary" + suffix);
                (*app)->click(CommonStrings(strings).close());
                (*app)->waitUntilGone(account.exportComplete());
                // The label must fit the language of the round, because the default of
                // clickDeactivate() is English.
                const QString deactivate =
                    strings.isGerman() ? QString("Konto deaktivieren") : QString("Deactivate account");
                // The dialog is only shown and then left with Escape. The account has to survive,
                // as the following rounds use it again.
                clickDeactivate(deactivate);
                (*app)->waitFor(strings.isGerman() ? QString("Zur Bestätigung die eigene Nutzer-ID eingeben:")
                                                   : QString("Type your user ID to confirm:"));
                (*app)->screenshot("account-deactivate" + suffix);
                (*app)->press(Qt::Key_Escape);
                (*app)->waitUntilGone("@name:server");
            }
        }
    }
}

}  // namespace
}  // namespace ostrel::test
