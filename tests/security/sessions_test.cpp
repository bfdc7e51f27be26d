/*
 * Tests the session list, device verification, the security page and the app lock, mostly by
 * clicking through a signed-in window. One fixture pairs the app with a peer on the same account,
 * so that each step of a verification is checked from both ends. The other adds a scripted proxy
 * and a second login that can be renamed or signed out. Controls are found by their visible names,
 * so a test that switches the language must switch back before it uses English names again.
 */
#include "core/l10n/locale_controller.h"
#include "core/lock/app_lock.h"
#include "core/lock/lock_state.h"
#include "core/matrix/generated_password_store.h"
#include "core/overlays/overlays.h"
#include "core/ports/report_port.h"
#include "features/settings/security/security_controller.h"
#include "features/settings/security/sessions/session_row.h"
#include "features/settings/security/verification/sas_emoji.h"
#include "platform/clipboard.h"
#include "security/security_test.h"
#include "support/peer.h"
#include "support/scripted_server.h"

namespace ostrel::test {
namespace {

// Asks the homeserver with the session's own token, so it tells whether the login still works
// whatever the app's list shows.
bool isSignedIn(const RawUser& session) {
    return session.tryRequest("GET", "v3/account/whoami").status == 200;
}

// `peer` is built from `app.user`, so it must stay declared after `app`. The constructor body runs
// once both exist, and names the peer's device "Phone", which is how the session list shows it.
struct Verifying : testing::Test {
    Verifying() {
        app.start();
        peer.call("client",
                  Json::object(
                      {{"method", "setDeviceDetails"},
                       {"args", Json::array({peer.deviceId(), Json::object({{"display_name", "Phone"}})})}}));
        // The peer ignores a request from a session whose keys it has not fetched, and it fetches ours only
        // once a sync reports them, which may come with the request itself.
        peer.knowDevice(app.user, app.client().deviceId());
    }

    // Returns once the request is on screen, so callers can accept or dismiss it straight away.
    // The text must name the peer's device, not just the account.
    void peerAsks() {
        peer.call("requestVerification",
                  Json::object({{"user", app.user.id}, {"device", app.client().deviceId()}}));
        app->waitFor(app.user.id + " (" + peer.deviceId() +
                     ") wants to verify. Accept only if you started it.");
    }

    // Reads the emoji off the screen instead of asking the app's verification code, so a wrong
    // order or a missing symbol in the window is noticed.
    void expectSameEmoji() {
        app->waitFor("They match");
        QStringList symbols;
        // Each emoji stands for 6 bits, hence 64 symbols to recognise and 7 for the 42 bits
        // compared.
        for (int position = 0; position < 64; ++position) symbols.append(SasEmoji::at(position).symbol);
        QList<QQuickItem*> items{app->window().contentItem()};
        QStringList shown;
        while (!items.isEmpty()) {
            const QQuickItem* item = items.takeFirst();
            if (item->isVisible() && symbols.contains(item->property("text").toString()))
                shown.append(item->property("text").toString());
            // Children go in front of the remaining siblings, so items are visited in tree order:
            // a row A with children a1 and a2, followed by B, gives A, a1, a2, B. Appending them
            // would mix up the sequence that is compared with the peer's.
            items = item->childItems() + items;
        }
        EXPECT_EQ(shown.size(), 7);
        EXPECT_EQ(shown, peer.call("readSas")["emoji"].toStringList());
    }

    // This side confirms first, which makes the waiting text appear. The peer must not confirm
    // earlier, or that step could be skipped. Success is then checked on both ends, as the peer's
    // outcome and as the app's trust.
    void finish() {
        app->click("They match");
        app->waitFor("Waiting for the other device…");
        peer.call("confirmSas");
        app->waitFor("Session verified");
        app->click("Done");
        app->waitUntilGone("Done");
        EXPECT_EQ(outcome(), "done");
        EXPECT_TRUE(trustsPeer());
    }

    QString outcome() { return peer.call("verificationOutcome").view().toString(); }
    // Asks the app's own directory. What the peer thinks of this device is a separate question,
    // put through isDeviceVerified.
    bool trustsPeer() {
        return cryptoOf(app).directory().trustOf(app.client().userId(), peer.deviceId()) ==
               matrix::DeviceTrust::verified;
    }

    SignedInApp app;
    Peer peer{app.user};
};

TEST_F(Verifying, AnIncomingRequestOpensOnAnyScreenInTheWindowsLanguage) {
    peerAsks();
    app->waitFor("Verification request");
    // The request sheet is already open when the language changes, so its title has to be updated
    // in place.
    app.get(localeControllerProvider).setLocale(StringsDe);
    app->waitFor("Verifizierungsanfrage");
    EXPECT_FALSE(app->shows("Verification request")) << "the sheet's title stayed in English";
    app.get(localeControllerProvider).setLocale(StringsEn);
    app->click("Accept");
    app->waitFor("Compare emoji");
    // Here the peer starts the emoji comparison, while the test below starts it from the app's
    // side.
    peer.call("startSas");
    expectSameEmoji();
    finish();
}

TEST_F(Verifying, ASessionIsVerifiedFromTheList) {
    openSettingsPage(app, "sessions");
    app->click("Phone");
    app->click("Verify session");
    peer.call("acceptVerification");
    app->click("Start");
    expectSameEmoji();
    finish();
    app->waitFor("Verified");
    // The row leads to the same sheet as before, which no longer offers verification now that the
    // session is verified.
    app->click("Phone");
    app->waitFor("Rename session");
    EXPECT_FALSE(app->shows("Verify session"));
}

TEST_F(Verifying, AMismatchADismissalOrTheirCancelLeavesNothingTrusted) {
    openSettingsPage(app, "security");
    app->click("Verify this session");
    peer.call("acceptVerification");
    app->click("Start");
    // The peer has already confirmed, yet the mismatch reported on this side must still cancel the
    // whole verification.
    peer.call("confirmSas");
    app->click("They don't match");
    EXPECT_EQ(outcome(), "m.mismatched_sas");
    app->waitUntilGone("They match");

    peerAsks();
    app->press(Qt::Key_Escape);
    EXPECT_EQ(outcome(), "m.unknown");
    app->waitUntilGone("Accept");

    peerAsks();
    app->click("Accept");
    app->click("Start");
    // The reverse of the first case: this side agrees and the peer refuses. Agreement from one
    // side must not create trust in either direction, so both views are checked.
    app->click("They match");
    peer.call("rejectSas");
    app->waitForPart("The emoji did not match.");
    EXPECT_FALSE(trustsPeer());
    EXPECT_FALSE(peer.call("isDeviceVerified",
                           Json::object({{"user", app.user.id}, {"device", app.client().deviceId()}}))
                     .view()
                     .toBool());
}

// The account has three sessions here: the app's own, the raw login of `app.user`, and the tablet.
// Members are built in order, as the app needs the proxy's address and the tablet needs the app's
// user, and all exist before the app starts.
struct Sessions : testing::Test {
    Sessions() {
        app.start();
        openSettingsPage(app, "sessions");
    }

    // Stops at the password prompt, which each caller then answers in its own way.
    void askToSignOutTheTablet() {
        app->click("Tablet");
        app->click("Sign out of this session");
        app->waitFor("Tablet will be signed out immediately and will need to log in again.");
        app->click("Sign out");
    }

    ScriptedServer proxy{{.upstream = sharedHomeserver()}};
    SignedInApp app{{.via = proxy.url()}};
    RawUser tablet = app.user.loginAgain("Tablet");
};

TEST_F(Sessions, SigningOutAsksForThePasswordAndSurvivesAWrongOne) {
    askToSignOutTheTablet();
    // Confirming without a password leaves the prompt open, so there is still a Cancel to click.
    app->click("Confirm");
    app->click("Cancel");
    app->waitUntilGone("Confirm sign out");
    EXPECT_FALSE(app->shows("Session signed out"));

    askToSignOutTheTablet();
    app->fill("Password", "wrong");
    app->click("Confirm");
    app->waitForPart("Invalid username or password");
    app.get(overlaysProvider).hideSnack();
    // A wrong password must cost nobody their login, neither the tablet nor the app that asked.
    EXPECT_TRUE(isSignedIn(tablet));
    EXPECT_TRUE(app.client().isLoggedIn());

    askToSignOutTheTablet();
    app->fill("Password", app.user.password);
    app->press(Qt::Key_Return);
    app->waitFor("Session signed out");
    app->waitUntilGone("Tablet");
    EXPECT_FALSE(isSignedIn(tablet));
    // Only the chosen session ends. The account's other login shows that the request did not reach
    // further.
    EXPECT_TRUE(isSignedIn(app.user));
}

TEST_F(Sessions, AGeneratedPasswordIsTriedFirstAndOtherStagesAreExplained) {
    GeneratedPasswordStore& passwords = app.get(generatedPasswordStoreProvider);
    const auto signOutOthers = [&] {
        app->click("Sign out of all other sessions");
        // The two are the tablet and the raw login of `app.user`. The app's own session is not
        // counted.
        app->waitFor("2 other sessions will be signed out. This session stays logged in.");
        app->click("Sign out others");
    };
    // Used up by the first attempt, so the later ones reach the real homeserver. The single flow
    // wants a second stage after the password, which the app can only explain.
    proxy.once(
        "POST", "delete_devices",
        script::json(Json::parse(R"({"flows": [{"stages": ["m.login.password", "m.login.sso"]}]})"), 401));
    signOutOthers();
    app->waitForPart("This server needs a verification step Ostrel cannot show yet.");

    // A stored password is tried without asking. When the server rejects it the prompt appears,
    // and with the right one, further down, no prompt is needed.
    await(passwords.write(app.client().userId(), "outdated"));
    signOutOthers();
    app->waitFor("Confirm sign out");
    app->click("Cancel");

    await(passwords.write(app.client().userId(), app.user.password));
    signOutOthers();
    app->waitFor("Other sessions signed out");
    app->waitUntilGone("Sign out of all other sessions");
    // False only if both logins have ended, while the client that sent the request keeps its own.
    EXPECT_FALSE(isSignedIn(tablet) || isSignedIn(app.user));
    EXPECT_TRUE(app.client().isLoggedIn());
}

TEST_F(Sessions, ASessionIsRenamedAndAFailedListIsRetried) {
    app->click("Tablet");
    app->waitFor("Rename session");
    EXPECT_FALSE(app->shows("Verify session")) << "it has no keys";
    app->click("Rename session");
    // The spaces around the name are dropped before it is saved.
    app->fill("Session name", " Kitchen ");
    app->click("Save");
    app->waitFor("Session renamed");
    app->waitFor("Kitchen");

    // The `$` limits the failure to the list itself, as a request for one device has its ID after
    // "/devices". It strikes once, so Retry succeeds.
    proxy.once("GET", "/devices$", script::matrixError(500, "M_UNKNOWN"));
    app->click("Refresh");
    app->waitUntilGone("Kitchen");
    app->click("Retry");
    app->waitFor("Kitchen");
}

TEST_F(Sessions, AnOpenSheetFollowsAChangeOfLanguage) {
    app->click("Tablet");
    app->waitFor("Unverified");
    app.get(localeControllerProvider).setLocale(StringsDe);
    app->waitFor("Sitzungs-ID");
    app->waitUntilGone("Unverified");
}

TEST(SessionRow, TheSubtitleSpeaksTheWindowsLanguage) {
    const QDateTime now = QDateTime::currentDateTime();
    // Both the session's time and the subtitle use the same `now`, so the difference is exactly
    // 300 seconds however slowly the test runs.
    const matrix::Device device{.id = "ABC", .lastSeenIp = "10.0.0.1", .lastSeen = now.addSecs(-5 * 60)};
    EXPECT_EQ(sessionSubtitle(device, now, StringsEn), "ABC · 5 minutes ago · 10.0.0.1");
    EXPECT_EQ(sessionSubtitle(device, now, StringsDe), "ABC · vor 5 Minuten · 10.0.0.1");
    // Unknown parts are left out together with their separators.
    EXPECT_EQ(sessionSubtitle({.id = "ABC"}, now, StringsDe), "ABC");
}

TEST(SecurityPage, UnignoresAndSaysWhenThereIsNothingToVerifyAgainst) {
    SignedInApp app;
    const QString path = "v3/user/" + app.user.id + "/account_data/m.ignored_user_list";
    app.user.request("PUT", path, Json().setAt({"ignored_users", "@spam:localhost"}, Json::object()));
    app.start();
    openSettingsPage(app, "security");
    app->click("Verify this session");
    app->waitFor("No other sessions to verify against yet.");

    app->click("Unignore");
    app->waitFor("Unignored @spam:localhost");
    app->waitFor("You have not ignored anyone.");
    // Read from the homeserver, so the change was stored and not just shown.
    EXPECT_EQ(app.user.request("GET", path)["ignored_users"].size(), 0);
}

TEST(SecurityPage, OffersNothingThatNeedsEncryptionWhileItIsOff) {
    SignedInApp app;
    app.start();
    // Stopped after the start and before the page opens, so the page is built with encryption off.
    cryptoOf(app).stop();
    openSettingsPage(app, "security");
    app->waitFor("Nothing to back up while encryption is off.");
    EXPECT_TRUE(app->shows("Unavailable without encryption"));
    EXPECT_FALSE(app->shows("Set up key backup"));
    app->click("Verify this session");
    // The entry is still there to be clicked, but must not open a sheet.
    EXPECT_FALSE(app.get(overlaysProvider).hasOpen());

    openSettingsPage(app, "sessions");
    app->waitForPart("so Ostrel cannot show whether a session is verified.");
    EXPECT_FALSE(app->shows("Not verified"));
}

// The co_return makes this a coroutine, so the exception ends up in the task and not at the call.
// `attempt` is taken by value and therefore outlives the caller's expression.
Task<KeyBackupStatus> backupStatusOnAttempt(int attempt) {
    if (attempt == 1) throw std::runtime_error("The store is locked");
    co_return KeyBackupStatus{.available = true};
}

TEST(SecurityPage, AStatusThatCannotBeAskedForIsRetried) {
    SignedInApp app;
    app.start();
    int attempts = 0;
    const auto backup =
        std::make_shared<Fetched<KeyBackupStatus>>([&attempts] { return backupStatusOnAttempt(++attempts); });
    // Built without a page around it, so that its backup status can come from the function above.
    // A real account would not fail on demand.
    SecurityController page({
        .client = app.client(),
        .backup = backup,
        .ignored = std::make_shared<Observable<QList<matrix::UserId>>>(),
        .overlays = app.get(overlaysProvider),
        .clipboard = app.get(clipboardProvider),
        .reports = app.get(reportPortProvider),
    });
    ASSERT_TRUE(eventually([&] { return page.backup() != SecurityController::Backup::loading; }));
    EXPECT_EQ(page.backup(), SecurityController::Backup::failed) << "a failure is not a status still loading";
    EXPECT_EQ(page.backupError(), "The store is locked");

    page.retryBackup();
    // The second answer says that backup is available but names no existing one, which the
    // controller reports as missing. The earlier error must be cleared.
    ASSERT_TRUE(eventually([&] { return page.backup() == SecurityController::Backup::missing; }));
    EXPECT_EQ(page.backupError(), "");
}

TEST(AppLockPage, APinIsSetChangedAndRemoved) {
    SignedInApp app;
    app.start();
    const auto enter = [&](const QString& pin, const QString& repeated) {
        app->fill("PIN", pin);
        app->fill("Repeat PIN", repeated);
        app->press(Qt::Key_Return);
    };
    LockStateController& lock = app.get(lockStateProvider);
    // Tries a PIN on the lock itself, not through the lock screen. A right one really unlocks, so
    // wrong ones have to be tried first.
    const auto unlocks = [&](const QString& pin) {
        return std::holds_alternative<UnlockedOk>(await(lock.unlock(pin)));
    };

    openSettingsPage(app, "lock");
    app->click("Require a PIN");
    // Letters do not count: "12ab" holds only two digits and is too short, while "1x234" below is
    // taken as 1234 and matches its repetition.
    enter("12ab", "");
    app->waitFor("Use at least 4 digits.");
    enter("1234", "1235");
    app->waitFor("The two entries do not match.");
    enter("1x234", "1234");
    app->waitFor("App lock is on");
    // Turning the lock on must not lock out the user who is setting it up.
    EXPECT_FALSE(lock.isLocked());

    app->click("Lock after");
    app->click("After 5 minutes");
    EXPECT_TRUE(
        eventually([&] { return app.get(appLockProvider).settings().delay == LockDelay::fiveMinutes; }));

    app->click("Change PIN");
    enter("987654", "987654");
    app->waitFor("PIN changed");
    app->click("Lock now");
    EXPECT_TRUE(lock.isLocked());
    // The old PIN must stop working as soon as it is replaced.
    EXPECT_FALSE(unlocks("1234"));
    EXPECT_TRUE(unlocks("987654"));

    app->click("Require a PIN");
    // Turning the lock off needs a confirmation, and backing out of it leaves the PIN in force.
    app->click("Cancel");
    EXPECT_TRUE(app.get(appLockProvider).settings().enabled);
    app->click("Require a PIN");
    app->click("Turn off");
    app->waitFor("App lock is off");
    EXPECT_FALSE(app->shows("Lock now"));
    EXPECT_FALSE(app.get(appLockProvider).settings().enabled);
}

}  // namespace
}  // namespace ostrel::test
