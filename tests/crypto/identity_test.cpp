/*
 * Runs our client against a second implementation, the Peer, and against further devices of its
 * own, to check that they can use each other's backup, secret storage, cross-signing and emoji
 * verification. The first half sets up or restores an identity, often with the first device
 * stopped so that only the server can supply keys. The second half drives verifications from both
 * ends, with helpers that keep the two sides in step. Work in the background is awaited by
 * polling, and restarts show what was stored.
 */
#include "crypto/crypto_test.h"
#include "matrix/crypto/bootstrap.h"
#include "matrix/crypto/formats/recovery_key.h"

namespace ostrel::test {
namespace {

using namespace matrix;
using enum VerificationPhase;

// What the server itself counts in the current backup. Uploads run in the background, so most
// tests poll this before they go on.
qint64 keysInBackup(const RawUser& user) {
    return user.tryRequest("GET", "v3/room_keys/version").body["count"].toInt();
}

// Asks the peer for its own view, which may lag behind ours until it has fetched the new
// signatures.
bool peerTrusts(Peer& peer, const DeviceKeys& device) {
    return peer.call("isDeviceVerified", Json::object({{"user", device.user}, {"device", device.id}}))
        .view()
        .toBool();
}

// The lookup comes first because the directory can only judge devices it knows; its result is not
// needed here.
bool trusts(CryptoDevice& device, const QString& user, const QString& deviceId) {
    device.lookUp(user, deviceId);
    return device.directory().trustOf(UserId(user), deviceId) == DeviceTrust::verified;
}

using Recovery = EncryptedRoomTest;

TEST_F(Recovery, ThePeerOpensWhatWeSetUpWithTheRecoveryKeyAlone) {
    // This session is older than the backup and Bob's below is newer. The count of 2 therefore
    // needs both the keys already there and those that arrive later to be uploaded.
    const QString before = alice.sendText(room, "before the backup");
    const QString recoveryKey = alice.bootstrap();
    Peer bobsDevice(bob);
    const QString after = bobsDevice.sendText(room, "after the backup");
    ASSERT_TRUE(checkUntil([&] { return keysInBackup(alice.user) == 2; }));
    // With Alice stopped, the peer cannot get keys or secrets from her and depends on the server
    // and the recovery key.
    alice.stop();

    Peer peer(alice.user);
    EXPECT_EQ(peer.call("recover", Json::object({{"recoveryKey", recoveryKey}})).view().toInt(), 2);
    EXPECT_EQ(peer.read(room, before)["content"]["body"].toString(), "before the backup");
    EXPECT_EQ(peer.read(room, after)["content"]["body"].toString(), "after the backup");
    EXPECT_TRUE(checkUntil([&] { return peerTrusts(peer, alice.keys()); }));
    alice.restart();
    EXPECT_TRUE(trusts(alice, alice.user.id, peer.deviceId()));
}

TEST_F(Recovery, WeOpenWhatThePeerSetUpWithKeyOrPassphrase) {
    Peer peer(bob);
    // The umlaut takes two bytes in UTF-8, so both implementations have to turn the passphrase
    // into the same bytes to get the same key.
    const QString recoveryKey =
        peer.call("bootstrap", Json::object({{"passphrase", "correct hörse"}})).view().toString();
    const QString old = peer.sendText(room, "old");
    ASSERT_TRUE(checkUntil([&] { return keysInBackup(bob) == 1; }));
    const Json version = bob.request("GET", "v3/room_keys/version")["version"];

    CryptoDevice restored(bob);
    EXPECT_TRUE(restored.event(room, old)->isUndecryptable());
    // One is not a recovery key at all and can only be tried as a passphrase; the other is well
    // formed but belongs to a different key. Both have to end in the same error.
    for (const QString& wrong : {QString("incorrect"), encodeRecoveryKey(QByteArray(32, 'x'))}) {
        EXPECT_THROW(await(restored.crypto().restoreBackup(wrong)), WrongRecoveryKeyError);
    }
    EXPECT_FALSE(restored.crypto().isBackupKeyCached());
    await(restored.crypto().restoreBackup(recoveryKey));
    EXPECT_EQ(restored.event(room, old)->body(), "old");

    CryptoDevice adopted(bob);
    QString passphrase = "correct hörse";
    // Bootstrapping an account that is already set up has to take over what is there. The
    // unchanged backup version and the readable old message show that nothing was made anew.
    adopted.bootstrap(passphrase);
    EXPECT_EQ(adopted.read(room, old)->body(), "old");
    EXPECT_EQ(bob.request("GET", "v3/room_keys/version")["version"], version.view());

    for (CryptoDevice* device : {&restored, &adopted}) {
        EXPECT_TRUE(trusts(*device, bob.id, device->keys().id));
        EXPECT_TRUE(trusts(*device, bob.id, peer.deviceId()));
        EXPECT_TRUE(checkUntil([&] { return peerTrusts(peer, device->keys()); }));
    }
}

TEST_F(Recovery, ARestoreCountsTheKeysThatADownloadInTheBackgroundGotFirst) {
    const QString recoveryKey = alice.bootstrap();
    alice.sendText(room, "one");
    ASSERT_TRUE(checkUntil([&] { return keysInBackup(alice.user) == 1; }));
    CryptoDevice laptop(alice.user);

    // The backup key sets off a download in the background. Whatever looks at the backup once the key is
    // here, the restore among them, waits until that download has asked for the keys, and the keys wait for
    // the restore's look.
    QList<QPointer<Exchange>> parked;
    // QPointer becomes null when its exchange is destroyed, so the wait below cannot mistake a
    // request that is gone for one still held.
    QPointer<Exchange> keys;
    laptop.proxy.on("GET", "/room_keys/version$", [&](Exchange& exchange) {
        // Lets requests through until the backup key is cached, so that the restore can get that
        // far. After that it holds them until the download has asked for the keys, and from then
        // on lets them pass again.
        if (keys || !laptop.crypto().isBackupKeyCached()) return exchange.forward();
        parked.append(&exchange);
    });
    laptop.proxy.on("GET", "/room_keys/keys$", [&](Exchange& exchange) { keys = &exchange; });
    Task<int> restoring = laptop.crypto().restoreBackup(recoveryKey);
    ASSERT_TRUE(eventually([&] { return keys != nullptr && !parked.isEmpty(); }));
    // The held looks at the backup go first and the keys last, so the download finishes while the
    // restore is already under way.
    for (const QPointer<Exchange>& exchange : parked) exchange->forward();
    keys->forward();
    // The one key counts for the restore although the background download fetched it, and the
    // single request below shows that it was not fetched twice.
    EXPECT_EQ(await(std::move(restoring)), 1);
    EXPECT_EQ(laptop.proxy.count("GET", "/room_keys/keys$"), 1);
}

TEST_F(Recovery, AKeyThatReachesTheBackupLaterIsFetchedWhenNeeded) {
    const QString recoveryKey = alice.bootstrap();
    CryptoDevice laptop(alice.user);
    // The backup is still empty at this point. The laptop gains the backup key but no room key,
    // and is stopped before one exists.
    await(laptop.crypto().restoreBackup(recoveryKey));
    laptop.stop();

    ForgedDevice sender(bob);
    ForgedRoomKey key(room);
    // The key goes to Alice's first device alone. Once that has uploaded it and stopped, the
    // backup is the only place where the laptop can find it.
    sender.send(alice.keys(), "m.room_key", key.roomKey());
    ASSERT_TRUE(checkUntil([&] { return keysInBackup(alice.user) == 1; }));
    alice.stop();

    laptop.restart();
    EXPECT_EQ(
        laptop.read(room, bob.send(room, "m.room.encrypted", key.encryptText("only in the backup")))->body(),
        "only in the backup");
}

TEST_F(Recovery, SecretsMoveToANewKeyWhenTheDefaultIsGone) {
    const QString oldKey = alice.bootstrap();
    const Identity identity = alice.directory().ownKeys().identity;
    // Empties the pointer to the default key but leaves the old key's description and the secrets
    // encrypted under it.
    alice.user.request("PUT", "v3/user/" + alice.user.id + "/account_data/m.secret_storage.default_key",
                       Json::object());

    CryptoDevice laptop(alice.user);
    QString key = "not it";
    EXPECT_THROW(laptop.bootstrap(key), WrongRecoveryKeyError);
    // The argument is used both ways: the old key goes in to open the secrets, and the new
    // recovery key comes out in the same variable.
    laptop.bootstrap(key = oldKey);
    EXPECT_NE(key, oldKey);

    CryptoDevice phone(alice.user);
    await(phone.crypto().restoreBackup(key));
    // An equal identity shows that the secrets were moved. Newly generated keys would also open
    // with the new key, but would undo earlier verifications.
    EXPECT_EQ(phone.directory().ownKeys().identity, identity);
    EXPECT_TRUE(phone.crypto().areCrossSigningKeysCached());
}

TEST_F(Recovery, AnIdentityThatCannotBeReadIsLeftAlone) {
    // Publishes an identity without putting its private keys into secret storage, so only Alice's
    // first device has them.
    await(alice.crypto().session().crossSigning.publish(CrossSigning::generateKeys()));
    CryptoDevice laptop(alice.user);
    QString key;
    EXPECT_THROW(laptop.bootstrap(key), UnreadableIdentityError);
    // The failure has to come before the first write, or half a secret storage would be left
    // behind.
    EXPECT_EQ(laptop.proxy.count("PUT", "/account_data/"), 0);

    // The device that holds it can still put it into storage.
    await(laptop.crypto().restoreBackup(alice.bootstrap()));
    EXPECT_TRUE(trusts(laptop, alice.user.id, alice.keys().id));
}

TEST_F(Recovery, ADeletedBackupIsMadeAgain) {
    alice.sendText(room, "keep me");
    QString key = alice.bootstrap();
    alice.user.request("DELETE", "v3/room_keys/version/" + await(alice.crypto().fetchBackup())->version);
    // An error from the server does not say that there is no backup, so the bootstrap must fail
    // and not create one on a guess.
    alice.proxy.on("GET", "/room_keys/version", script::matrixError(500, "M_UNKNOWN"));
    EXPECT_THROW(alice.bootstrap(key), Error);
    alice.proxy.clearRules();
    alice.bootstrap(key);
    // Checked without polling, so the key has to be in the new backup when the bootstrap returns,
    // even if it had been uploaded to the deleted one.
    EXPECT_EQ(keysInBackup(alice.user), 1);
}

struct Verifying : EncryptedRoomTest {
    // Also stops waiting when the verification finishes, so that an unexpected cancellation fails
    // at once with its code and not after the full timeout. The phase is compared again because
    // the end may have been a different one.
    static void reach(const VerificationPtr& verification, VerificationPhase phase) {
        const bool ended =
            eventually([&] { return verification->phase() == phase || verification->isFinished(); });
        if (!ended || verification->phase() != phase) {
            throw Error(QString("In phase %1 %2, not %3")
                            .arg(int(verification->phase()))
                            .arg(verification->cancelCode())
                            .arg(int(phase)));
        }
    }

    // Takes the request off the list, so that a later call in the same test gets the next request
    // and not this one again.
    static VerificationPtr acceptedBy(CryptoDevice& device) {
        if (!eventually([&] { return !device.verificationRequests.isEmpty(); }))
            throw Error("No request arrived");
        const VerificationPtr verification = device.verificationRequests.takeFirst();
        await(verification->accept());
        return verification;
    }

    /// We ask and start; returns when the two sides show the same.
    static VerificationPtr ask(Peer& peer, Task<VerificationPtr> request) {
        const VerificationPtr verification = await(std::move(request));
        peer.call("acceptVerification");
        // The peer's acceptance takes a moment to arrive, and a start is only possible once both
        // sides are ready to choose a method.
        reach(verification, chooseMethod);
        await(verification->startEmoji());
        return compare(peer, verification);
    }

    /// The peer asks and starts.
    VerificationPtr beAsked(Peer& peer, const Json& request) {
        peer.call("requestVerification", request);
        const VerificationPtr verification = acceptedBy(alice);
        peer.call("startSas");
        return compare(peer, verification);
    }

    static VerificationPtr compare(Peer& peer, const VerificationPtr& verification) {
        reach(verification, compareEmoji);
        // The numbers come from the same shared secret as the emoji and can be compared without
        // matching names or pictures between the two implementations.
        EXPECT_EQ(peer.call("readSas")["numbers"], Json::arrayOf(verification->shortString().numbers).view());
        return verification;
    }

    static void confirm(Peer& peer, const VerificationPtr& verification) {
        // Either side finishes only after the other has confirmed too, so the phase is awaited
        // after both calls.
        await(verification->confirmMatch());
        peer.call("confirmSas");
        reach(verification, verified);
        EXPECT_EQ(outcome(peer), "done");
    }

    static QString outcome(Peer& peer) { return peer.call("verificationOutcome").view().toString(); }

    Json ourDevice() const { return Json::object({{"user", alice.user.id}, {"device", alice.keys().id}}); }
};

TEST_F(Verifying, ANewSessionOfOursGetsSignatureSecretsAndHistoryFromThePeer) {
    Peer peer(bob);
    // Here the peer holds the identity and the backup, and our new device has nothing yet.
    peer.call("bootstrap");
    const QString old = peer.sendText(room, "old");
    ASSERT_TRUE(checkUntil([&] { return keysInBackup(bob) == 1; }));

    CryptoDevice fresh(bob);
    // The peer has to know the new device before the request, or it could not tell who is asking.
    peer.knowDevice(bob, fresh.keys().id);
    confirm(peer, ask(peer, fresh.crypto().verifyOwnDevice()));
    // The secrets are not part of the verification itself. They are requested and sent afterwards,
    // hence the wait.
    EXPECT_TRUE(eventually(
        [&] { return fresh.crypto().areCrossSigningKeysCached() && fresh.crypto().isBackupKeyCached(); }));
    EXPECT_TRUE(eventually([&] { return fresh.directory().isThisDeviceCrossSigned(); }));
    EXPECT_EQ(fresh.read(room, old)->body(), "old");
    EXPECT_TRUE(peerTrusts(peer, fresh.keys()));
}

TEST_F(Verifying, ThePeerAsANewSessionGetsSignatureAndSecretsFromUs) {
    alice.bootstrap();
    Peer peer(alice.user);
    confirm(peer, beAsked(peer, ourDevice()));
    EXPECT_TRUE(alice.lookUp(alice.user.id, peer.deviceId())->isCrossSigned);
    // The peer asks for the secrets on its own time after the verification, so its status is
    // polled until all three private keys are there.
    EXPECT_TRUE(checkUntil([&] {
        const Json status =
            peer.call("crypto", Json::object({{"method", "getCrossSigningStatus"}, {"args", Json::array()}}));
        return status["privateKeysCachedLocally"] ==
               Json::object({{"masterKey", true}, {"selfSigningKey", true}, {"userSigningKey", true}}).view();
    }));
}

TEST_F(Verifying, AMismatchOrACancelOnEitherSideLeavesNothingTrusted) {
    Peer peer(alice.user);
    // Ends one round from our side after the peer has already confirmed, the moment at which
    // one-sided trust could slip in.
    const auto endByUs = [&](Task<> (*end)(Verification&), const QString& code) {
        const VerificationPtr verification = beAsked(peer, ourDevice());
        peer.call("confirmSas");
        await(end(*verification));
        EXPECT_EQ(outcome(peer), code);
    };
    endByUs([](Verification& verification) { return verification.rejectMatch(); }, "m.mismatched_sas");
    endByUs([](Verification& verification) { return verification.decline(); }, "m.user");

    // The reverse case: we have confirmed and the peer backs out, and its code has to reach us
    // unchanged.
    for (const auto& [command, code] :
         {std::pair("rejectSas", "m.mismatched_sas"), {"cancelVerification", "m.user"}}) {
        const VerificationPtr verification = ask(peer, alice.crypto().verifyOwnDevice(peer.deviceId()));
        await(verification->confirmMatch());
        peer.call(QString::fromLatin1(command));
        reach(verification, cancelled);
        EXPECT_EQ(verification->cancelCode().toStdString(), code);
    }
    // Looked at after all four rounds, so a trust mark left over from any of them would show.
    EXPECT_FALSE(trusts(alice, alice.user.id, peer.deviceId()));
    EXPECT_FALSE(peerTrusts(peer, alice.keys()));
}

// The parameter says who asks: true for us, false for the peer.
struct VerifyingUsers : Verifying, testing::WithParamInterface<bool> {};

TEST_P(VerifyingUsers, InARoomMakesEachTrustTheOthersIdentity) {
    const QString recoveryKey = alice.bootstrap();
    Peer peer(bob);
    peer.call("bootstrap");
    alice.read(room, peer.sendText(room, "shall we?"));
    const bool weAsk = GetParam();
    confirm(peer, weAsk ? ask(peer, alice.crypto().verifyUser(UserId(bob.id), RoomId(room)))
                        : beAsked(peer, Json::object({{"user", alice.user.id}, {"room", room}})));

    EXPECT_TRUE(checkUntil([&] {
        return peer.call("isUserVerified", Json::object({{"user", alice.user.id}})).view().toBool();
    }));
    // A verified identity has to carry over to the device that sent the message, although that
    // device was not verified by itself.
    EXPECT_EQ(alice.read(room, peer.sendText(room, "it is me"))->encryption->trust, SenderTrust::verified);
    // A device that took no part in the verification. It can trust Bob only through what Alice's
    // signature left on the server and the keys it restores.
    CryptoDevice laptop(alice.user);
    await(laptop.crypto().restoreBackup(recoveryKey));
    EXPECT_TRUE(trusts(laptop, bob.id, peer.deviceId()));
}

INSTANTIATE_TEST_SUITE_P(AskedByEitherSide, VerifyingUsers, testing::Bool());

TEST_F(Verifying, TheFirstDeviceToAnswerWinsAndBothMayStartAtOnce) {
    CryptoDevice laptop(alice.user);
    CryptoDevice phone(alice.user);
    alice.lookUp(alice.user.id, phone.keys().id);
    const VerificationPtr ours = await(alice.crypto().verifyOwnDevice());
    // The phone must have received the request before the laptop accepts, as otherwise there would
    // be nothing on it to cancel.
    ASSERT_TRUE(eventually([&] { return !phone.verificationRequests.isEmpty(); }));
    const VerificationPtr theirs = acceptedBy(laptop);
    // The other device learns that the request was taken elsewhere and ends it with a code of its
    // own, not as a failure.
    reach(phone.verificationRequests.first(), cancelled);
    EXPECT_EQ(phone.verificationRequests.first()->cancelCode(), "m.accepted");
    EXPECT_TRUE(alice.verificationRequests.isEmpty());

    reach(ours, chooseMethod);
    // Detached, so that neither start waits for the other and the two can cross. Both sides then
    // have to settle on the same one, which the equal short strings confirm.
    for (const VerificationPtr& side : {ours, theirs}) side->startEmoji().detach();
    for (const VerificationPtr& side : {ours, theirs}) reach(side, compareEmoji);
    EXPECT_EQ(ours->shortString(), theirs->shortString());
    for (const VerificationPtr& side : {ours, theirs}) await(side->confirmMatch());
    for (const VerificationPtr& side : {ours, theirs}) reach(side, verified);
    // After the restart the verdicts come from what was stored: the laptop is trusted, while the
    // phone, which was asked but never compared anything, is not.
    alice.restart();
    EXPECT_TRUE(trusts(alice, alice.user.id, laptop.keys().id));
    EXPECT_FALSE(trusts(alice, alice.user.id, phone.keys().id));
}

TEST_F(Verifying, ASignedSessionWithoutTheKeysIsAskedToUnlockFirst) {
    alice.bootstrap();
    CryptoDevice laptop(alice.user);
    // The laptop is now cross-signed but holds none of the private keys. To it a verification
    // would bring little that the recovery key cannot, so unlocking is offered first.
    await(alice.crypto().session().crossSigning.signOwnDevice(laptop.keys()));
    laptop.lookUp(alice.user.id, laptop.keys().id);

    const VerificationPtr verification = await(laptop.crypto().verifyOwnDevice());
    EXPECT_EQ(verification->phase(), unlockStorage);
    // Nothing may go out while the user is still being asked; the request is sent once the
    // unlocking is skipped, and Alice then receives it as usual.
    EXPECT_EQ(laptop.proxy.count("PUT", "verification"), 0);
    await(verification->skipUnlocking());
    acceptedBy(alice);
    reach(verification, chooseMethod);
}

}  // namespace
}  // namespace ostrel::test
