/*
 * Clicks through the set-up and restore of key backup in a signed-in window, then checks the
 * result from outside it, in the account's data on the homeserver and with other clients that must
 * reach the same keys. Where a request has to fail or wait, a ScriptedServer stands between app
 * and homeserver, and it is built first because the app needs its address. The parameterised test
 * at the end repeats the set-up with a different request failing each round. It asks that no
 * failure leaves the account with a default key that the user was not shown.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "matrix/crypto/formats/recovery_key.h"
#include "matrix/crypto/formats/storage_key.h"
#include "matrix/rooms/room.h"
#include "matrix/sync/sync_loop.h"
#include "matrix/timeline/outbox.h"
#include "platform/clipboard.h"
#include "security/security_test.h"
#include "support/crypto_device.h"
#include "support/peer.h"

namespace ostrel::test {
namespace {

// Returns the event's ID, by which a peer can later read the same message.
QString send(SignedInApp& app, const QString& room, const QString& body) {
    await(app.client().sync().syncOnce());  // A new room can arrive ahead of its encryption.
    return await(app.room(room).outbox().sendMessage(textContent(body))).value().toString();
}

// For a type that was never stored this is the body of the error answer, where a field such as
// "key" reads as empty.
Json accountData(const RawUser& user, const QString& type) {
    return user.tryRequest("GET", "v3/user/" + user.id + "/account_data/" + type).body;
}

/// Whether the account has no default key, or `shown` is that key.
bool knowsDefaultKey(const RawUser& user, const QString& shown) {
    const QString id = accountData(user, "m.secret_storage.default_key")["key"].toString();
    if (id.isEmpty()) return true;
    // Text that does not decode counts as not knowing the key. Decoded bytes are tried against the
    // description stored under the default key's ID, and only an outright true passes.
    const auto bytes = matrix::decodeRecoveryKey(shown);
    return bytes &&
           matrix::StorageKey{id, *bytes}.matches(accountData(user, "m.secret_storage.key." + id)) == true;
}

/// Returns the name that the window showed first.
QString waitForAny(SignedInApp& app, const QStringList& names) {
    // Evaluated afresh on each call, since the window changes in between. If several names are on
    // show at once, the earliest in `names` wins. The return dereferences the result, so one of
    // the names must still be showing then.
    const auto shown = [&] {
        return std::ranges::find_if(names, [&](const QString& name) { return app->shows(name); });
    };
    if (!eventually([&] { return shown() != names.end(); })) app->waitFor(names.first());
    return *shown();
}

TEST(KeyBackup, TheLostLaptop) {
    const RawUser alice = RawUser::create("alice");
    const RawUser bob = RawUser::create("bob");
    const QString room = alice.createEncryptedRoom({bob.id});
    bob.join(room);
    QString key;
    {
        // Both clients live only in this block, so the laptop is gone before the second app starts
        // and nothing but the backup can carry its keys over.
        Peer friendOfHers(bob);
        SignedInApp laptop(alice);
        laptop.start();
        send(laptop, room, "Written before the backup");
        key = setUpBackup(laptop);
        friendOfHers.sendText(room, "Received after it");
        // One key belongs to her own message and one to Bob's. Leaving the block before both are
        // uploaded would lose a key that the end of the test needs.
        laptop->waitForPart("2 keys backed up");
    }

    SignedInApp app(alice);
    app.start();
    // A well-formed key with the wrong bytes, so it gets past decoding and fails only against the
    // account. The prompt must remain and this device must stay unsigned.
    restoreBackup(app, matrix::encodeRecoveryKey(QByteArray(32, 'x')));
    app->waitFor("That recovery key did not work.");
    app->waitFor("Key backup needs your recovery key");
    EXPECT_FALSE(cryptoOf(app).directory().isThisDeviceCrossSigned());

    app->click("Restore from recovery key");
    app->fill("Recovery key", "  " + key + " ");
    // The field masks its text but keeps the spaces until it is submitted: a key of 12 groups of 4
    // with 11 spaces has 59 characters, and the 2 spaces before and 1 after make 62 bullets.
    EXPECT_EQ(app->window().activeFocusItem()->property("displayText").toString(),
              QString(key.size() + 3, u'•'));
    app->press(Qt::Key_Return);
    app->waitFor("Message keys restored");
    app->waitFor("Cross-signing is set up");

    // The recovery key brings back more than message keys: with the cross-signing secrets from
    // storage, the new device counts as verified without another session's help.
    EXPECT_EQ(cryptoOf(app).directory().trustOf(app.client().userId(), app.client().deviceId()),
              matrix::DeviceTrust::verified);
    app.openRoom(room);
    app->waitForPart("Written before the backup");
    app->waitForPart("Received after it");
}

TEST(KeyBackup, ThePeerOpensWhatTheSheetSetUp) {
    SignedInApp app;
    const QString room = app.user.createEncryptedRoom();
    app.start();
    const QString id = send(app, room, "hello");
    openSettingsPage(app, "security");
    app->click("Set up key backup");
    app->click("Create recovery key");
    app->waitFor("Done");
    app->click("Copy recovery key");
    app->waitFor("Recovery key copied");
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data("x-kde-passwordManagerHint"), "secret")
        << "clipboard histories leave it out";

    // Created after the message was sent, so the peer depends on the backup to read it. One
    // message means one room key, hence the 1.
    Peer peer(app.user);
    EXPECT_EQ(peer.call("recover", Json::object({{"recoveryKey", app.get(clipboardProvider).text()}}))
                  .view()
                  .toInt(),
              1);
    EXPECT_EQ(peer.read(room, id)["content"]["body"].toString(), "hello");
}

TEST(KeyBackup, TheSheetAdoptsWhatThePeerSetUpAndReplacesAMissingBackup) {
    SignedInApp app;
    Peer peer(app.user);
    const QString key =
        peer.call("bootstrap", Json::object({{"passphrase", "correct horse"}})).view().toString();
    // Removes only the backup. Key storage and the cross-signing identity stay, so the sheet has
    // to ask for the existing key instead of creating one.
    app.user.request("DELETE", "v3/room_keys/version/" +
                                   app.user.request("GET", "v3/room_keys/version")["version"].toString());
    const Json masterSecret = accountData(app.user, "m.cross_signing.master");

    app.start();
    openSettingsPage(app, "security");
    app->click("Set up key backup");
    app->waitFor("Enter your recovery key");
    app->type("wrong horse");
    app->press(Qt::Key_Return);
    app->waitFor("That recovery key did not work.");
    // The field takes the passphrase as well as the recovery key itself. The key shown at the end
    // must be the one the peer got when it set up storage.
    app->fill("Recovery key", "correct horse");
    app->click("Unlock");
    app->waitFor("Done");

    EXPECT_EQ(shownRecoveryKey(app), key);
    // The stored secret is compared in its encrypted form, so even encrypting the same identity
    // again would show up here.
    EXPECT_EQ(accountData(app.user, "m.cross_signing.master"), masterSecret);
    EXPECT_EQ(app.user.tryRequest("GET", "v3/room_keys/version").status, 200);
    const auto device = Json::object({{"user", app.user.id}, {"device", app.client().deviceId()}});
    EXPECT_TRUE(checkUntil([&] { return peer.call("isDeviceVerified", device).view().toBool(); }));
}

TEST(KeyBackup, AnUnreadableIdentityOrBadStorageChangesNothing) {
    ScriptedServer proxy({.upstream = sharedHomeserver()});
    SignedInApp app({.via = proxy.url()});
    Peer peer(app.user);
    // Makes an identity without putting its private keys in key storage. A set-up that went on
    // would have to replace that identity, so the sheet must refuse.
    peer.call("crypto",
              Json::object({{"method", "bootstrapCrossSigning"}, {"args", Json::array({Json::object()})}}));
    app.start();
    openSettingsPage(app, "security");
    app->click("Set up key backup");
    app->click("Create recovery key");
    app->waitForPart("This account already has a security identity");
    app->press(Qt::Key_Escape);

    // The master secret now claims to be encrypted for a key named "gone", which the account does
    // not describe. No recovery key could open it.
    app.user.request("PUT", "v3/user/" + app.user.id + "/account_data/m.cross_signing.master",
                     Json().setAt({"encrypted", "gone", "ciphertext"}, "AAAA"));
    app->waitUntilGone("Create recovery key");
    app->click("Set up key backup");
    app->waitFor("Could not set up key backup");
    app->waitForPart("in a state Ostrel cannot repair");
    // Covers the refusals of both attempts. The broken secret above is not counted, as app.user
    // writes it without going through the proxy.
    EXPECT_EQ(proxy.count("PUT", "/account_data/m\\.(secret_storage|cross_signing)"), 0);
}

TEST(KeyBackup, ASheetThatIsClosedEarlyComesBackWithTheKey) {
    ScriptedServer proxy({.upstream = sharedHomeserver()});
    SignedInApp app({.via = proxy.url()});
    app.start();
    QPointer<Exchange> held;
    // Neither answers nor forwards, so the request that makes the key the default hangs until the
    // test releases it. The QPointer turns null if the exchange is destroyed first.
    proxy.once("PUT", "default_key", [&](Exchange& exchange) { held = &exchange; });
    openSettingsPage(app, "security");
    app->click("Set up key backup");
    app->click("Create recovery key");
    ASSERT_TRUE(eventually([&] { return !held.isNull(); }));
    app->press(Qt::Key_Escape);
    app.go(kRoomsLocation);

    // The key becomes the account's default only now, when the sheet is closed and another screen
    // is open. The sheet must return, or the user would never see the key.
    held->forward();
    app->waitFor("Copy recovery key");
    EXPECT_NE(shownRecoveryKey(app), "");
    EXPECT_TRUE(knowsDefaultKey(app.user, shownRecoveryKey(app)));
}

TEST(KeyBackup, ADismissedPasswordPromptStillShowsTheKeyAndTheNextAttemptFinishes) {
    ScriptedServer proxy({.upstream = sharedHomeserver()});
    // Without "auth" the upload gets a 401 that offers a password stage, which opens the prompt.
    // The retry that carries the password goes on to the homeserver.
    proxy.on("POST", "/device_signing/upload", [](Exchange& exchange) {
        if (exchange.request.json()["auth"].exists()) return exchange.forward();
        exchange.answer(Answer::json(
            Json::parse(R"({"session": "s", "flows": [{"stages": ["m.login.password"]}]})"), 401));
    });
    SignedInApp app({.via = proxy.url()});
    app.start();
    openSettingsPage(app, "security");
    app->click("Set up key backup");
    app->click("Create recovery key");
    app->click("Cancel");
    app->waitFor("Could not set up key backup");
    const QString key = shownRecoveryKey(app);
    app->click("Close");
    app->waitUntilGone("Close");

    // Key storage survived the first attempt, so the sheet now asks for its key instead of
    // offering a new one.
    app->click("Set up key backup");
    app->fill("Recovery key", key);
    app->click("Unlock");
    app->fill("Password", app.user.password);
    app->click("Confirm");
    app->waitFor("Done");
    EXPECT_TRUE(cryptoOf(app).directory().isThisDeviceCrossSigned());
}

TEST(KeyBackup, ARefusalSaysNothingWasChangedOnlyWhileThatIsTrue) {
    const QString unchanged = "The homeserver refused part of the setup. Nothing was changed.";
    // The new key's description is stored first, and only then made the account's default.
    const std::pair<QString, bool> cases[] = {{"/account_data/m\\.secret_storage\\.key\\.", true},
                                              {"/account_data/m\\.secret_storage\\.default_key", false}};
    for (const auto& [refused, saysUnchanged] : cases) {
        SCOPED_TRACE(refused.toStdString());
        ScriptedServer proxy({.upstream = sharedHomeserver()});
        SignedInApp app({.via = proxy.url()});
        app.start();
        openSettingsPage(app, "security");
        app->click("Set up key backup");
        // Added once the sheet is open, and kept for all later requests. Each case has its own
        // proxy and account, because the second leaves a key description behind.
        proxy.on("PUT", refused, script::matrixError(403, "M_FORBIDDEN"));
        app->click("Create recovery key");
        app->waitFor("Could not set up key backup");
        EXPECT_EQ(app->shows(unchanged), saysUnchanged);
    }
}

/// The requests are dealt out to this many cases, which run side by side.
constexpr int kStride = 6;

/// The parameters: whether the server acts on the request that fails, and the first request to fail.
using FailingSetUp = testing::TestWithParam<std::tuple<bool, int>>;

TEST_P(FailingSetUp, NeverLeavesAnUnseenKeyAndASecondAttemptFinishes) {
    const auto [serverActs, first] = GetParam();
    const Handler fail = serverActs ? script::dropAnswer() : script::matrixError(500, "M_UNKNOWN");
    // Has no end condition: the loop stops in the first round whose set-up finishes before its
    // turn to fail comes. A case that starts at 2 tries positions 2, 8, 14 and so on.
    for (int position = first;; position += kStride) {
        SCOPED_TRACE(position);
        ScriptedServer proxy({.upstream = sharedHomeserver()});
        SignedInApp app({.via = proxy.url()});
        app.start();
        // Gives the account exactly one room key, which the key count near the end relies on.
        send(app, app.user.createEncryptedRoom(), "to be backed up");
        openSettingsPage(app, "security");
        app->click("Set up key backup");
        app->waitFor("Create recovery key");

        int passed = 0;
        const auto failInTurn = [&](Exchange& exchange) {
            // Counts from 0 and fails one request per round: at position 2 the third matching
            // request fails, and those before and after it pass.
            passed++ == position ? fail(exchange) : exchange.forward();
        };
        for (const char* method : {"PUT", "POST"})
            proxy.on(method, "/account_data/m\\.|/keys/|/room_keys/", failInTurn);
        app->click("Create recovery key");
        const QString end = waitForAny(app, {"Close", "Done"});
        // From here on requests pass untouched, so the second attempt meets only what the failure
        // left behind.
        proxy.clearRules();
        QString key = shownRecoveryKey(app);
        ASSERT_TRUE(knowsDefaultKey(app.user, key));
        // No request failed in this round, so every position of this case has been tried. The
        // minimum of 10 guards against a pattern that matches too little and would end the loop
        // early.
        if (passed <= position) {
            EXPECT_GE(passed, 10);
            break;
        }
        app->click(end);
        app->waitUntilGone(end);

        // If the backup exists despite the failure, there is nothing to set up again. Otherwise
        // the sheet asks for the shown key if storage is in place, or creates a new key that
        // replaces it.
        if (!await(cryptoOf(app).fetchBackup())) {
            app->click("Set up key backup");
            const QString start = waitForAny(app, {"Create recovery key", "Unlock"});
            if (start == "Unlock") app->fill("Recovery key", key);
            app->click(start);
            app->waitFor("Done");
            key = shownRecoveryKey(app);
        }
        ASSERT_TRUE(checkUntil([&] { return await(cryptoOf(app).fetchBackup())->keyCount == 1; }));
        // A fresh device with nothing but the key proves that the result is usable: it must
        // restore the backup and trust the app's device.
        CryptoDevice next(app.user);
        await(next.crypto().restoreBackup(key));
        EXPECT_EQ(next.directory().trustOf(next.userId(), app.client().deviceId()),
                  matrix::DeviceTrust::verified);
    }
}

// Two kinds of failure times six starting points make 12 cases. Starts 0 to 5 with steps of 6
// reach each position exactly once per kind.
INSTANTIATE_TEST_SUITE_P(EachRequestInTurn, FailingSetUp,
                         testing::Combine(testing::Bool(), testing::Range(0, kStride)));

}  // namespace
}  // namespace ostrel::test
