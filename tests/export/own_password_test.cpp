/*
 * Checks how a user replaces a generated password with one of their own on the account page. The
 * fixture swaps the app's secure store for one in memory, puts the account's password there as the
 * generated one, and opens the page, which offers "Set a password" on that ground. Results are
 * checked on three sides: the labels on screen, the stored password, and whether the homeserver
 * accepts a sign-in. The last one goes to the server directly, so it holds whatever the app
 * believes.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include "core/l10n/locale_controller.h"
#include "core/matrix/generated_password_store.h"
#include "core/theme/theme_controller.h"
#include "export/account_page.h"
#include "platform/secure_store.h"
#include "support/await.h"

namespace ostrel::test {
namespace {

/// Keeps its secrets in memory, and may refuse to remove one.
struct MemorySecureStore : SecureStore {
    // An absent key gives nullopt, which differs from an entry that holds an empty string. The key
    // is taken by value, so the coroutine has its own copy for as long as it runs.
    Task<std::optional<QString>> read(QString key) override {
        co_return values.contains(key) ? std::optional(values[key]) : std::nullopt;
    }
    Task<> write(QString key, QString value) override {
        values[key] = value;
        co_return;
    }
    Task<> remove(QString key) override {
        // Thrown before anything is removed, so a refused removal leaves the entry as it was.
        if (refusesRemoval) throw SecureStoreError("The keyring is locked");
        values.remove(key);
        co_return;
    }

    QHash<QString, QString> values;
    bool refusesRemoval = false;
};

class OwnPassword : public testing::Test {
protected:
    void SetUp() override {
        // The test keeps a share of the store that the app uses, so it can make removal fail while
        // the app is running.
        app = std::make_unique<SignedInApp>(SignedInApp::Options{.prepare = [this](ProviderScope& scope) {
            store = std::make_shared<MemorySecureStore>();
            scope.override(secureStoreProvider, store);
        }});
        app->start();
        // As if Ostrel had made up the password that the account was registered with.
        await(app->get(generatedPasswordStoreProvider).write(app->client().userId(), app->user.password));
        // Opened after the password is stored, so that the page finds it when it asks.
        openAccountPage(*app);
    }

    std::optional<QString> storedPassword() {
        return await(app->get(generatedPasswordStoreProvider).read(app->client().userId()));
    }

    // Returns the HTTP status of a plain password login: 200 if the server accepts the password,
    // 403 if it does not. The app's own session takes no part.
    int signInStatus(const QString& password) const {
        const Json body =
            Json::object({{"type", "m.login.password"},
                          {"identifier", Json::object({{"type", "m.id.user"}, {"user", app->user.id}})},
                          {"password", password}});
        return app->user.tryRequest("POST", "v3/login", body).status;
    }

    // Needs the dialog to be open. It waits for no outcome, as that differs between the callers.
    void choose(const QString& password, const QString& repeat) {
        (*app)->fill("Password", password);
        (*app)->fill("Confirm password", repeat);
        (*app)->click("Save");
    }

    std::shared_ptr<MemorySecureStore> store;
    std::unique_ptr<SignedInApp> app;
};

TEST_F(OwnPassword, ThePasswordIsTakenAsTypedAndTheGeneratedOneGoes) {
    (*app)->click("Set a password");
    (*app)->waitFor("Your own password");
    (*app)->click("Copy");
    // The button copies the Matrix ID, which the user needs for signing in elsewhere, and not a
    // password.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), app->user.id);

    // Seven characters, one short of the minimum, and equal in both fields, so length is the only
    // thing to complain about.
    choose("abcdefg", "abcdefg");
    (*app)->waitFor("Use at least 8 characters");
    // The two differ just by the space at the end. Both are long enough, so the mismatch shows
    // that neither is trimmed before they are compared.
    choose("abcdefgh ", "abcdefgh");
    (*app)->waitFor("Passwords do not match.");
    EXPECT_EQ(signInStatus(app->user.password), 200) << "nothing was sent";

    choose("abcdefgh ", "abcdefgh ");
    (*app)->waitFor("Password saved. You can now sign in on other devices.");
    (*app)->waitUntilGone("Set a password");
    // Once the user's own password is in force the generated one is of no more use, and its entry
    // must be gone.
    EXPECT_EQ(storedPassword(), std::nullopt);
    EXPECT_EQ(signInStatus("abcdefgh "), 200);
    // Refused without the space, which proves that the space reached the server as part of the
    // password.
    EXPECT_EQ(signInStatus("abcdefgh"), 403);
}

TEST_F(OwnPassword, AChangeTheServerTookCountsAsSavedThoughTheStoredPasswordCannotGoYet) {
    // Set before the dialog is used, so the server takes the new password and only the clean-up
    // after it fails.
    store->refusesRemoval = true;
    (*app)->click("Set a password");
    choose("a new password", "a new password");
    (*app)->waitFor("Password saved. You can now sign in on other devices.");
    (*app)->waitUntilGone("Set a password");
    EXPECT_EQ(signInStatus("a new password"), 200);

    // The old entry is still in the store at this point. Leaving the page and opening it again
    // makes the app ask for it anew, this time with a store that allows removal.
    store->refusesRemoval = false;
    app->go("/settings");
    (*app)->waitUntilGone("Matrix ID");
    openAccountPage(*app);
    // The removal runs in the background of the page, so it is polled for.
    EXPECT_TRUE(eventually([&] { return !storedPassword(); })) << "removed at the next question";
    EXPECT_FALSE((*app)->shows("Set a password"));
}

TEST_F(OwnPassword, AFailureKeepsTheDialogAndTheGeneratedPassword) {
    // The server refuses the generated password: it is no longer the account's.
    await(app->get(generatedPasswordStoreProvider).write(app->client().userId(), "not the password"));
    (*app)->click("Set a password");
    // The entry is long enough and repeated correctly, so it gets past the dialog's own checks and
    // the failure comes from the server.
    choose("a new password", "a new password");
    (*app)->waitFor("The password could not be saved. Check your connection and try again.");
    EXPECT_TRUE((*app)->shows("Your own password"));
    EXPECT_EQ(storedPassword(), "not the password");
    // The account's real password still works, so the refused change altered nothing on the server
    // either.
    EXPECT_EQ(signInStatus(app->user.password), 200);
    (*app)->click("Cancel");
    (*app)->waitUntilGone("Your own password");
    // The generated password is still stored, so the page goes on offering to replace it.
    EXPECT_TRUE((*app)->shows("Set a password"));
}

TEST_F(OwnPassword, Screenshots) {
    for (const Strings strings : kSupportedLocales) {
        app->get(localeControllerProvider).setLocale(strings);
        for (const bool narrow : {false, true}) {
            for (const QString& theme : {QString("daylight"), QString("navy")}) {
                app->get(themeControllerProvider).setThemeId(theme);
                (*app)->resize(narrow ? QSize(380, 720) : QSize(1280, 720));
                const QString suffix = QString("-%1-%2-%3")
                                           .arg(strings.languageCode(), narrow ? u"narrow" : u"wide",
                                                theme == u"navy" ? u"dark" : u"light");
                // Each round types "short", five characters, to get the length message into the
                // picture. That also keeps the password from being changed, so this row is still
                // there for the next round.
                const QString row =
                    strings.isGerman() ? QString("Passwort festlegen") : QString("Set a password");
                const QString id = strings.isGerman() ? QString("Matrix-ID") : QString("Matrix ID");
                (*app)->scroll((*app)->centreOf(id), 20);
                (*app)->scroll((*app)->centreOf(id), -2);
                (*app)->screenshot("account-set-password" + suffix);
                (*app)->click(row);
                (*app)->fill(strings.isGerman() ? QString("Passwort") : QString("Password"), "short");
                (*app)->click(strings.isGerman() ? QString("Speichern") : QString("Save"));
                (*app)->waitFor(strings.isGerman() ? QString("Mindestens 8 Zeichen verwenden")
                                                   : QString("Use at least 8 characters"));
                (*app)->screenshot("account-own-password" + suffix);
                (*app)->press(Qt::Key_Escape);
                (*app)->waitUntilGone(strings.isGerman() ? QString("Eigenes Passwort")
                                                         : QString("Your own password"));
            }
        }
    }
}

}  // namespace
}  // namespace ostrel::test
