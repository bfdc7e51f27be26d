/*
 * Walks the security pages and sheets through their states and photographs each one, while a peer
 * plays the other device where a state needs one. Each picture is taken in every mix of language,
 * width and palette, and is also checked for clipped parts and for text left in the wrong
 * language. The steps between pictures find controls by their English names, so they depend on the
 * window being English again after each picture.
 */
#include "core/l10n/locale_controller.h"
#include "core/lock/app_lock.h"
#include "core/theme/theme_controller.h"
#include "features/feedback/feedback_strings.h"
#include "security/security_test.h"
#include "support/peer.h"
#include "window/clipped_parts.h"

namespace ostrel::test {
namespace {

/// Pictures what is shown now in each language, on a wide and a narrow window, in the light and the dark
/// palette. With a `landmark`, the page is scrolled to it in each language first.
void picture(SignedInApp& app, const QString& name, const QString& landmark = {}) {
    // English comes last on purpose, as the tests go on clicking English names afterwards. Two
    // languages, two widths and two palettes give 8 screenshots per call, and the window is left
    // narrow and dark.
    for (const Strings strings : {StringsDe, StringsEn}) {
        app.get(localeControllerProvider).setLocale(strings);
        for (const bool narrow : {false, true}) {
            for (const QString& theme : {QString("daylight"), QString("navy")}) {
                app.get(themeControllerProvider).setThemeId(theme);
                app->resize(narrow ? QSize(380, 900) : QSize(1280, 900));
                // Repeated in each round, because a new language or width moves the landmark.
                if (!landmark.isEmpty()) app->centreOf(landmark);
                app->screenshot(QString("security-%1-%2-%3-%4")
                                    .arg(name, strings.languageCode(), narrow ? u"narrow" : u"wide",
                                         theme == u"navy" ? u"dark" : u"light"));
                EXPECT_EQ(clippedParts(*app->window().contentItem()), QStringList()) << name.toStdString();
                // The page's last section, too, has followed the language.
                const Strings other = strings.isGerman() ? StringsEn : StringsDe;
                EXPECT_FALSE(app->shows(FeedbackStrings(other).noDiagnosticsInThisBuild()))
                    << name.toStdString();
            }
        }
    }
}

TEST(Security, ScreenshotsOfTheKeyBackup) {
    SignedInApp app;
    // Stored before the app starts, so that the page has an ignored user to list and to scroll to.
    app.user.request("PUT", "v3/user/" + app.user.id + "/account_data/m.ignored_user_list",
                     Json().setAt({"ignored_users", "@spam:example.org"}, Json::object()));
    app.start();
    openSettingsPage(app, "security");
    app->waitFor("Key backup is off");
    picture(app, "page");
    picture(app, "page-ignored", "@spam:example.org");
    app->click("Set up key backup");
    app->waitFor("Create recovery key");
    picture(app, "create-key");
    app->click("Create recovery key");
    app->waitFor("Done");
    picture(app, "recovery-key");
    app->click("Done");
    app->waitFor("Cross-signing is set up");
    picture(app, "page-backed-up");

    // Deletes the backup but not the key storage, which is why the sheet now asks for a key. The
    // version is read from the app's own view, so the backup must still exist at this point.
    app.user.request("DELETE", "v3/room_keys/version/" + await(cryptoOf(app).fetchBackup())->version);
    app.user.createRoom();
    app->click("Set up key backup");
    app->fill("Recovery key", "not the key");
    app->click("Unlock");
    app->waitFor("That recovery key did not work.");
    picture(app, "ask-key");
}

TEST(Security, ScreenshotsOfSessionsAndLock) {
    SignedInApp app;
    // Both this login and the peer exist before the app starts, so the session list has other
    // sessions to show.
    const RawUser tablet = app.user.loginAgain("Tablet in the kitchen");
    Peer peer(app.user);
    app.start();
    setUpBackup(app);
    openSettingsPage(app, "sessions");
    app->waitFor("Not verified");
    picture(app, "sessions");

    app->click("Not verified");
    app->waitFor("Verify session");
    picture(app, "session-sheet");
    // The peer needs this device's keys before the request reaches it, so this must precede the
    // click.
    peer.knowDevice(app.user, app.client().deviceId());
    app->click("Verify session");
    peer.call("acceptVerification");
    app->waitFor("Start");
    picture(app, "verification-method");
    app->click("Start");
    app->waitFor("They match");
    picture(app, "verification-emoji");
    // The peer confirms first, so the click that follows completes the verification at once.
    peer.call("confirmSas");
    app->click("They match");
    app->waitFor("Session verified");
    picture(app, "verification-done");
    app->click("Done");
    peer.call("requestVerification",
              Json::object({{"user", app.user.id}, {"device", app.client().deviceId()}}));
    app->waitFor(app.user.id + " (" + peer.deviceId() + ") wants to verify. Accept only if you started it.");
    picture(app, "verification-request");
    app->click("Decline");
    app->waitUntilGone("Decline");

    app->click("Sign out of all other sessions");
    app->click("Sign out others");
    app->waitFor("Confirm sign out");
    picture(app, "password");
    // Backs out at the password, so the other sessions are not signed out.
    app->click("Cancel");

    // Turns the lock on without going through the page, which then opens in its enabled state and
    // offers to change the PIN.
    await(app.get(appLockProvider).enable("1234"));
    openSettingsPage(app, "lock");
    app->waitFor("Change PIN");
    picture(app, "app-lock");
    app->click("Change PIN");
    // Saved with both fields empty, so the picture shows how the sheet responds to that.
    app->click("Save");
    picture(app, "pin");
}

TEST(Security, ScreenshotsOfTheUnlockBeforeVerifying) {
    SignedInApp app;
    Peer peer(app.user);
    // Sets up identity and key storage from the peer, so this app never holds the key that opens
    // the storage.
    peer.call("bootstrap", Json::object({{"passphrase", "correct horse"}}));
    app.start();
    // The other device signs this one, whose keys to sign others stay locked in the key storage.
    peer.knowDevice(app.user, app.client().deviceId());
    peer.call("crypto", Json::object({{"method", "crossSignDevice"},
                                      {"args", Json::array({app.client().deviceId()})}}));
    // The signature arrives through the homeserver. Before the app has seen it, the sessions page
    // would be in a different state from the one pictured.
    ASSERT_TRUE(eventually([&] { return cryptoOf(app).directory().isThisDeviceCrossSigned(); }));
    openSettingsPage(app, "sessions");
    app->click("Not verified");
    app->click("Verify session");
    app->waitFor("Unlock your key storage");
    picture(app, "verification-unlock");
}

}  // namespace
}  // namespace ostrel::test
