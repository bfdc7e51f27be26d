/*
 * Checks the account slots: named places, such as "ostrel" or "ostrel_12", that each hold one
 * client with its database, key and preferences. Most tests drive the accounts controller through
 * a whole application and then restart it, because what matters is which slots come back, who owns
 * them and which is active. Others damage a slot's data or hand the slot to another user, to see
 * that nothing is lost or passed on. The last test covers request timeouts on their own.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/files.h"
#include "core/matrix/account_slots.h"
#include "core/matrix/accounts.h"
#include "core/matrix/active_client.h"
#include "core/matrix/own_profile.h"
#include "core/matrix/request_timeouts.h"
#include "matrix/session/auth.h"
#include "platform/preference_store.h"
#include "platform/secure_store.h"
#include "window/signed_in_app.h"

namespace ostrel::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

QStringList slotNames(TestApp& app) {
    QStringList names;
    for (const auto& client : app.get(accountsProvider).state().clients) names.append(client->name());
    return names;
}

QDir dataFolder(TestApp& app) {
    return app.profile().folders.applicationSupport;
}

// The user is taken by value because a coroutine keeps its parameters in its own frame, so the
// data stays valid while it is suspended. The client is a reference and must outlive the task.
Task<> signIn(matrix::Client& client, RawUser user) {
    co_await client.auth().checkHomeserver(user.homeserver);
    co_await client.auth().loginWithPassword(user.name, user.password);
}

Task<> fail(matrix::Client&) {
    throw Error("Refused");
    // Never reached, but it makes this a coroutine: the error is thrown when the task is awaited,
    // not when fail() is called.
    co_return;
}

TEST(Slots, RestoreKeepsEachValidNameOnceAndMovesOldMediaIntoTheFirst) {
    // The names are stored before the application starts, since they are read while it restores
    // its slots. The entry ending in a line break checks that the whole name is matched.
    TestApp app([](ProviderScope& scope) {
        scope.get(sharedPreferencesProvider)
            .setStringList("ostrel.accounts.names",
                           {"ostrel_12", "foo", "ostrel", "ostrel_12", "../ostrel", "ostrel\n"});
    });
    ensureFolder(dataFolder(app).path());
    // Of the three files just "abc_def" counts as old media. It goes to the folder of "ostrel",
    // though "ostrel_12" comes first in the list.
    for (const QString& file : QStringList{"abc_def", "abc_d.ef", "abcdef"})
        writeFileAtomically(dataFolder(app).filePath(file), "x");
    app.start();

    EXPECT_THAT(slotNames(app), ElementsAre(u"ostrel_12", u"ostrel"));
    EXPECT_EQ(activeClient(app.scope()).name(), "ostrel_12");
    EXPECT_THAT(QDir(dataFolder(app).filePath("ostrel-files")).entryList(QDir::Files),
                ElementsAre(u"abc_def"));
}

TEST(Slots, AFreeSlotIsReusedAndNeverPreferredToASignedInOne) {
    SignedInApp app;
    app.start();
    AccountsController& accounts = app.get(accountsProvider);
    // Two overlapping calls must settle on the same free slot, and so must the third after
    // switching away; the list therefore stays at two names.
    auto first = accounts.add();
    await(accounts.add());
    await(std::move(first));
    const QString added = accounts.state().activeName;
    await(accounts.select("ostrel"));
    await(accounts.add());
    EXPECT_THAT(slotNames(app), ElementsAre(u"ostrel", added));
    EXPECT_EQ(app.get(loginStateProvider).get(), matrix::LoginState::loggedOut);

    app.restart();
    // The free slot was active before the restart, but the signed-in one is preferred.
    EXPECT_EQ(app.client().name(), "ostrel");

    const RawUser bo = RawUser::create("bo");
    bo.setDisplayName("Bo");
    OwnProfile& profile = app.get(ownProfileProvider);
    // Bo signs in to the waiting slot instead of a third one. The profile, null until it is
    // loaded, has to follow the active account, also back again after the logout.
    EXPECT_EQ(app.addAccount(bo).name(), added);
    EXPECT_TRUE(eventually([&] { return profile.get() && profile.get()->displayName == "Bo"; }));
    await(app.get(logoutProvider)());
    EXPECT_EQ(app.client().name(), "ostrel");
    EXPECT_TRUE(eventually([&] { return profile.get() && profile.get()->userId.toString() == app.user.id; }));
}

TEST(Slots, AnUnreadableSlotIsKeptReportedAndNeverHandedOut) {
    SignedInApp app;
    app.start();
    // The file is read and replaced while the application is closed, so nothing else is writing to
    // it.
    app.quit();
    const QString path = dataFolder(app).filePath("ostrel.sqlite");
    const QByteArray intact = readFile(path);
    const QByteArray damaged(4096, 'x');
    writeFileAtomically(path, damaged);

    app.start();
    app->waitForPart("Could not open the data of " + app.user.id);
    const QString standIn = app.addAccount(RawUser::create("bo")).name();
    // Neither signing in nor adding a slot may reuse the name "ostrel", as that would overwrite
    // data which may still be recovered. The unchanged bytes confirm it.
    await(app.get(accountsProvider).add());
    EXPECT_FALSE(slotNames(app).contains("ostrel"));
    app.quit();
    EXPECT_EQ(readFile(path), damaged);

    writeFileAtomically(path, intact);
    app.start();
    // With the file restored, the slot returns in first place with its user. The third is the
    // empty one added above.
    EXPECT_THAT(slotNames(app), ElementsAre(u"ostrel", standIn, testing::_));
    EXPECT_EQ(app.get(accountsProvider).state().find("ostrel")->userId().toString(), app.user.id);
}

TEST(Slots, ADatabaseWhoseKeyIsMissingGetsNoNewOne) {
    SignedInApp app;
    app.start();
    await(app.get(secureStoreProvider).remove("ostrel.accounts.storeKey.ostrel"));
    app.restart();
    // A new key could not open the existing database, so the slot is reported as unreadable and no
    // key is written in place of the missing one.
    EXPECT_THAT(app.get(accountsProvider).state().unreadableNames, ElementsAre(u"ostrel"));
    EXPECT_EQ(await(app.get(secureStoreProvider).read("ostrel.accounts.storeKey.ostrel")), std::nullopt);
}

TEST(Slots, ASignUpIsKeptOnceItHasSucceededAndLeavesNoTraceOtherwise) {
    SignedInApp app;
    app.start();
    AccountsController& accounts = app.get(accountsProvider);
    // The first task signs in and the second follows it. If the first fails, neither the slot nor
    // any of its files may remain.
    EXPECT_THROW(await(accounts.addSignedIn(fail, fail)), Error);
    EXPECT_THAT(slotNames(app), SizeIs(1));
    EXPECT_THAT(dataFolder(app).entryList({"ostrel_*"}), IsEmpty());

    const RawUser bo = RawUser::create("bo");
    // Here the sign-in succeeds and only the later step fails. The error is still passed on, but
    // the account exists by now and is kept, even across a restart.
    EXPECT_THROW(
        await(accounts.addSignedIn([&](matrix::Client& client) { return signIn(client, bo); }, fail)), Error);
    app.restart();
    EXPECT_EQ(app.client().userId().toString(), bo.id);
}

TEST(Slots, AnotherUserTakingASlotOverRemovesExactlyItsKeys) {
    SignedInApp app;
    app.start();
    PreferenceStore& preferences = app.get(sharedPreferencesProvider);
    AccountsController& accounts = app.get(accountsProvider);
    // The slot's name stands as a whole part of each of these keys, in the place where the slot is
    // named.
    const QStringList own{"ostrel.x.ostrel", "ostrel.x.ostrel.!room:example.org",
                          "ostrel.ai.styleProfile@ostrel", "chat.draft.ostrel.!room:matrix.ostrel.example"};
    // These must survive: they are shared by all slots, belong to "ostrel_1", or contain "ostrel"
    // merely within a room's or user's address.
    const QStringList others{"ostrel.x.enterToSend",
                             "ostrel.x.ostrel_1",
                             "chat.draft.!room:matrix.ostrel.example",
                             "chat.draft.ostrel_1.!room:example.org",
                             "ostrel.x.ostrel_1.!room:matrix.ostrel",
                             "ostrel.x.@ostrel.fan:example.org"};
    for (const QString& key : own + others) preferences.setBool(key, true);
    QStringList forgotten;
    QObject::connect(&accounts, &AccountsController::slotForgotten,
                     [&](const QString& name) { forgotten << name; });

    // Replaces the session on the client itself; claim() then compares the new user with the
    // slot's owner. For the same user nothing is forgotten.
    const auto signInAgain = [&](const RawUser& user) {
        await(app.client().auth().forgetSession());
        await(signIn(app.client(), user));
        await(accounts.claim(app.client()));
    };
    signInAgain(app.user);
    EXPECT_THAT(forgotten, IsEmpty());

    const RawUser bo = RawUser::create("bo");
    signInAgain(bo);
    EXPECT_THAT(forgotten, ElementsAre(u"ostrel"));
    EXPECT_EQ(accounts.ownerOf("ostrel"), bo.id);
    for (const QString& key : own + others)
        EXPECT_EQ(preferences.contains(key), others.contains(key)) << qPrintable(key);
}

TEST(Slots, AnAccountRevokedInTheBackgroundIsAnnounced) {
    SignedInApp app;
    app.start();
    // Bo becomes the active account, which leaves the first one in the background.
    app.addAccount(RawUser::create("bo"));
    app.user.request("POST", "v3/logout/all", Json::object());
    // Logging out everywhere also ended this user's own token, hence the new login. The new room
    // gives a sync that is still waiting something to return.
    app.user.loginAgain().createRoom();
    app->waitForPart("The server has ended the session of " + app.user.id);
    EXPECT_TRUE(app.client().isLoggedIn());
}

TEST(RequestTimeouts, SuitTheRequest) {
    // A sync gets the waiting time it asks for plus 15 s: 30000 ms gives 45 s. A missing or
    // unreadable value gives 30 s, a negative one counts as zero, and the media rule wins over a
    // path ending in "sync".
    const std::pair<QString, Duration> cases[] = {{"v1/media/download/a/b", 120s},
                                                  {"v1/media/sync", 120s},
                                                  {"v3/sync?since=s&timeout=30000", 45s},
                                                  {"v3/sync", 30s},
                                                  {"v3/sync?timeout=soon", 30s},
                                                  {"v3/sync?timeout=-20000", 15s},
                                                  {"v3/sync/more", 15s}};
    for (const auto& [path, timeout] : cases)
        EXPECT_EQ(requestTimeoutFor(QUrl("https://example.org/_matrix/client/" + path)), timeout)
            << qPrintable(path);
    // A missing backup of a single key is an ordinary answer; a 404 for the whole collection or a
    // server error is not.
    EXPECT_TRUE(isExpectedErrorResponse("/v3/room_keys/keys/!a/b", 404));
    EXPECT_FALSE(isExpectedErrorResponse("/v3/room_keys/keys", 404));
    EXPECT_FALSE(isExpectedErrorResponse("/v3/room_keys/keys/!a/b", 500));
}

}  // namespace
}  // namespace ostrel::test
