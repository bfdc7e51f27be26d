/*
 * Plays a server, or a room member helped by it, that lies to Alice's client, and checks what she
 * then lists, trusts, decrypts and sends. Lies come in two ways: a proxy rewrites answers on their
 * way to Alice, and ForgedDevice and ForgedRoomKey produce Olm and Megolm messages with contents
 * of the test's choosing. Since much of what is expected is that nothing happens, the tests first
 * let Alice catch up or wait for a visible effect. Several then repeat the step honestly, to show
 * that the refusal was due to the lie.
 */
#include "base/digest.h"
#include "crypto/crypto_test.h"
#include "matrix/crypto/formats/cipher.h"
#include "matrix/crypto/formats/names.h"
#include "matrix/crypto/vault/vault.h"
#include "matrix/rooms/room.h"

namespace ostrel::test {
namespace {

using namespace matrix;

/// Bob's one device does whatever the server wants.
struct HostileServer : EncryptedRoomTest {
    // Published before a test body runs, so that Alice's first key query already finds the device.
    HostileServer() { mallory.publish(); }

    // Catches up first; without that, false could merely mean that the key was still on its way.
    bool holds(const ForgedRoomKey& key) {
        alice.catchUp();
        return await(alice.crypto().hasRoomKey({RoomId(room), key.id()}));
    }

    void rewriteKeyQueries(std::function<void(Json&)> change) {
        alice.proxy.on("POST", "/keys/query", script::rewriteAnswer(std::move(change)));
    }

    /// Whether any Olm message has gone out for the Curve25519 key in `deviceKeys`.
    bool wasSentKeys(const Json& deviceKeys) {
        // An Olm message lists its ciphertexts under the Curve25519 key of the recipient, so
        // looking for that key in the request body is enough. The device keys must contain one: an
        // empty byte array is found in any body.
        const QString id = deviceKeys["device_id"].toString();
        const QByteArray curve25519 = deviceKeys["keys"][QString("curve25519:" + id)].toString().toLatin1();
        return std::ranges::any_of(
            alice.proxy.requests("PUT", "/sendToDevice/m.room.encrypted"),
            [&](const ServedRequest& request) { return request.body.contains(curve25519); });
    }

    /// Another device of Alice's, published and known to her first.
    std::unique_ptr<ForgedDevice> ownDevice(DeviceMark mark) {
        // The order matters: the device has to be published before the lookup can find it, and
        // value() throws if it does not, so a mark is never set on a device unknown to Alice.
        auto device = std::make_unique<ForgedDevice>(alice.user.loginAgain());
        device->publish();
        await(alice.crypto().markDevice(alice.lookUp(alice.user.id, device->user.deviceId).value(), mark));
        return device;
    }

    // A cross-signing key has its own public key as its key id, so the same string is used twice.
    // The result is unsigned; callers change the usage or add signatures where they need them.
    static Json masterKeyOf(const QString& user, const QByteArray& seed) {
        const QString key = olm::ed25519FromSeed(seed);
        return Json::object({{"user_id", user}, {"usage", Json::array({"master"})}})
            .setAt({"keys", QString("ed25519:" + key)}, key);
    }

    ForgedDevice mallory{bob};
};

TEST_F(HostileServer, DevicesThatDoNotCheckOutAreNotListed) {
    const QByteArray seed = secureRandomBytes(32);
    const QString masterKey = olm::ed25519FromSeed(seed);
    // The impostor signs as Bob with keys of its own, the stranger as Alice. What they produce is
    // properly signed until a line below spoils it or lists it in the wrong place.
    const ForgedDevice impostor(bob);
    const ForgedDevice stranger(alice.user);
    rewriteKeyQueries([&](Json& answer) {
        const auto list = [&](const QString& id, const Json& keys) {
            answer.setAt({"device_keys", bob.id, id}, keys);
        };
        // The Curve25519 key is exchanged after signing, so the signature no longer covers the
        // contents.
        list("TAMPERED",
             impostor.deviceKeys("TAMPERED").setAt({"keys", "curve25519:TAMPERED"}, alice.keys().curve25519));
        list("UNSIGNED", impostor.deviceKeys("UNSIGNED").remove("signatures"));
        // Valid in itself, but signed for the device id OTHER and listed under a different one.
        list("RENAMED", impostor.deviceKeys("OTHER"));
        list("BORROWED", stranger.deviceKeys("BORROWED"));
        // A device whose id equals Bob's master key would share the key id "ed25519:<master key>"
        // with it, and a signature by one could be taken for a signature by the other. The master
        // key is therefore published along with it.
        list(masterKey, impostor.deviceKeys(masterKey));
        answer.setAt({"master_keys", bob.id}, masterKeyOf(bob.id, seed));
    });
    alice.sendText(room, "secret");
    EXPECT_EQ(alice.directory().keysOf(UserId(bob.id)).devices.keys(), QStringList{bob.deviceId});
    // Mallory's device checks out and does get the keys, so the list above is not short because
    // the whole answer was thrown away.
    EXPECT_TRUE(wasSentKeys(mallory.deviceKeys()));
}

TEST_F(HostileServer, AKnownDeviceIdNeverGetsNewKeys) {
    const DeviceKeys genuine = alice.lookUp(bob.id, bob.deviceId).value();
    // Made once and signed by itself, so nothing but the change of keys speaks against it.
    const Json replacement = ForgedDevice(bob).deviceKeys();
    const auto replace = [&](Json& answer) {
        answer.setAt({"device_keys", bob.id, bob.deviceId}, replacement);
    };
    rewriteKeyQueries(replace);
    EXPECT_EQ(alice.lookUp(bob.id, bob.deviceId), genuine);

    rewriteKeyQueries([&](Json& answer) { answer.setAt({"device_keys", bob.id}, Json::object()); });
    EXPECT_FALSE(alice.lookUp(bob.id, bob.deviceId));
    // The device has vanished from the list in between and Alice has been restarted, yet the id is
    // still tied to its first keys. That memory has to outlive both the removal and the process.
    rewriteKeyQueries(replace);
    alice.restart();
    EXPECT_FALSE(alice.lookUp(bob.id, bob.deviceId));
}

TEST_F(HostileServer, AOneTimeKeyWithABadSignatureStartsNoSession) {
    // The one-time key comes from another ForgedDevice, so its signature is not by the device that
    // Alice knows under this id.
    alice.proxy.on("POST", "/keys/claim", script::rewriteAnswer([&](Json& answer) {
                       answer.setAt({"one_time_keys", bob.id, bob.deviceId},
                                    ForgedDevice(bob).oneTimeKeys(1));
                   }));
    alice.sendText(room, "secret");
    EXPECT_FALSE(wasSentKeys(mallory.deviceKeys()));
    // The notice proves that Alice dealt with the device and gave up on it. ASSERT, because last()
    // must not be called on an empty list.
    ASSERT_TRUE(checkUntil([&] { return !receivedOfType(mallory, "m.room_key.withheld").isEmpty(); }));
    EXPECT_EQ(mallory.received().last()["content"]["code"].toString(), "m.no_olm");
}

TEST_F(HostileServer, AnOlmPayloadThatNamesOthersIsDropped) {
    alice.lookUp(bob.id, bob.deviceId);
    const QString otherKey = olm::Account::create().ed25519();
    // Each change breaks one of the ties between payload and Olm session: sender, recipient, the
    // sender's signing key, the recipient's signing key, or the sender's keys as a whole.
    const std::vector<ForgedDevice::Change> changes{
        [&](Json& payload) { payload.set("sender", alice.user.id); },
        [&](Json& payload) { payload.set("recipient", bob.id); },
        [&](Json& payload) { payload.setAt({"keys", "ed25519"}, otherKey); },
        [&](Json& payload) { payload.setAt({"recipient_keys", "ed25519"}, otherKey); },
        [&](Json& payload) { payload.remove("keys"); },
    };
    const ForgedRoomKey key(room);
    for (const auto& change : changes) {
        mallory.send(alice.keys(), "m.room_key", key.roomKey(), change);
        // A type that the client has no special use for goes along, since the check has to come
        // before any handling by type.
        mallory.send(alice.keys(), "org.example.ping", Json::object(), change);
    }
    // holds() catches up, so the list of events in the next line is looked at after the messages
    // have been processed.
    EXPECT_FALSE(holds(key));
    EXPECT_TRUE(alice.toDeviceEvents.isEmpty());
    mallory.send(alice.keys(), "m.room_key", key.roomKey());
    EXPECT_TRUE(holds(key));
}

TEST_F(HostileServer, KeysAndSecretsCountOnlyThroughOlmWhenAskedForFromAVerifiedOwnDevice) {
    const auto trusted = ownDevice(DeviceMark::verified);
    const auto untrusted = ownDevice(DeviceMark::none);
    // Bob's device is verified as well, so it can be refused below only because it is not Alice's
    // own.
    alice.markVerified(bob.id, bob.deviceId);
    ForgedRoomKey carrier(room);
    // Gives Alice a room session that the trusted device can encrypt with, which is needed to try
    // the answers inside room events later on.
    trusted->send(alice.keys(), "m.room_key", carrier.roomKey());

    ForgedRoomKey key(room);
    Keyring& keyring = alice.crypto().session().keyring;
    const auto secret = [](const QString& request) {
        return Json::object({{"request_id", request}, {"secret", "planted"}});
    };
    trusted->send(alice.keys(), "m.forwarded_room_key", key.forwarded());
    trusted->send(alice.keys(), "m.secret.send", secret(""));
    EXPECT_FALSE(holds(key)) << "nobody asked for it";

    // The event is encrypted with a key that Alice lacks, so she asks for that key. From here on
    // an answer is expected, and only its route and sender can be wrong.
    await(alice.crypto().requestRoomKey(
        alice.event(room, bob.send(room, "m.room.encrypted", key.encryptText("hello")))));
    // Registers the wish for the secret and returns the request id that an answer has to quote.
    const QString request =
        await(keyring.run([](Vault& vault) { return vault.secrets.expect(secret_name::kBackupKey); }));
    const std::map<QString, Json> answers{{"m.forwarded_room_key", key.forwarded()},
                                          {"m.secret.send", secret(request)}};
    std::map<QString, Json> all = answers;
    all.emplace("m.room_key", key.roomKey());
    // The right content from the right device by the wrong route: once as a to-device message in
    // the clear and once inside a Megolm room event. Neither proves the sending device the way Olm
    // does.
    for (const auto& [type, content] : all) {
        trusted->user.sendToDevice(alice.user.id, alice.keys().id, type, content);
        alice.read(room, trusted->user.send(room, "m.room.encrypted", carrier.encrypt(type, content)));
    }
    // Now the route is right and the sender wrong: an own device without verification, then a
    // verified device of another user.
    for (const auto& [type, content] : answers) {
        untrusted->send(alice.keys(), type, content);
        mallory.send(alice.keys(), type, content);
    }
    trusted->send(alice.keys(), "m.secret.send", secret("another request"));
    EXPECT_FALSE(holds(key));
    EXPECT_EQ(keyring.secret(secret_name::kBackupKey), "");

    // The same answers are accepted at last, so the refused ones must not have used up the open
    // requests.
    for (const auto& [type, content] : answers) trusted->send(alice.keys(), type, content);
    EXPECT_TRUE(holds(key));
    EXPECT_EQ(keyring.secret(secret_name::kBackupKey), "planted");
}

TEST_F(HostileServer, OnlyAVerifiedOwnDeviceIsAnsweredAKeyOrSecretRequest) {
    alice.bootstrap();
    const QString session = sessionOf(alice.sendText(room, "secret"));
    const auto untrusted = ownDevice(DeviceMark::none);
    const auto blocked = ownDevice(DeviceMark::blocked);
    const auto trusted = ownDevice(DeviceMark::verified);
    alice.markVerified(bob.id, bob.deviceId);

    // The trusted device asks last. To-device messages arrive in the order of sending, so once it
    // has its answers, Alice has seen the requests of the others too.
    for (ForgedDevice* device : {&mallory, untrusted.get(), blocked.get(), trusted.get()}) {
        const auto ask = [&](const QString& type, Json request) {
            request.set("action", "request")
                .set("request_id", uniqueName("r"))
                .set("requesting_device_id", device->user.deviceId);
            device->user.sendToDevice(alice.user.id, alice.keys().id, type, request);
        };
        ask("m.secret.request", Json::object({{"name", "backup.target"}}));
        ask("m.room_key_request",
            Json().setAt({"body", "room_id"}, room).setAt({"body", "session_id"}, session));
        ask("m.secret.request", Json::object({{"name", "m.cross_signing.master"}}));
    }
    const auto answers = [](ForgedDevice& device) {
        return receivedOfType(device, "m.forwarded_room_key").size() +
               receivedOfType(device, "m.secret.send").size();
    };
    // Each device makes three requests, and even the trusted one gets just two answers. Waiting
    // for two and then catching up gives a third one the time to show itself.
    EXPECT_TRUE(checkUntil([&] { return answers(*trusted) >= 2; }));
    alice.catchUp();
    EXPECT_EQ(answers(*trusted), 2);
    EXPECT_EQ(answers(mallory) + answers(*untrusted) + answers(*blocked), 0);
}

TEST_F(HostileServer, AMessageCannotBeReplayedMovedOrPutInAnothersMouth) {
    const QString otherRoom = alice.user.createEncryptedRoom({bob.id});
    bob.join(otherRoom);
    ForgedRoomKey key(room);
    mallory.send(alice.keys(), "m.room_key", key.roomKey());
    // The same session is announced for the other room too, so that the refusal below does not
    // come from a key that is simply absent there.
    mallory.send(alice.keys(), "m.room_key", key.roomKey().set("room_id", otherRoom));

    const Json content = key.encryptText("yes");
    const QString original = bob.send(room, "m.room.encrypted", content);
    EXPECT_EQ(alice.read(room, original)->body(), "yes");
    // The record of messages already read has to survive the restart for the replay to be noticed.
    alice.restart();

    // Sends the content as a new event and returns the text shown in its place. Asking for the key
    // again must not be offered, as the key is there and would not help.
    const auto refusal = [&](const RawUser& sender, const QString& target, const Json& encrypted) {
        const EventPtr event = alice.event(target, sender.send(target, "m.room.encrypted", encrypted));
        EXPECT_TRUE(event->isUndecryptable());
        EXPECT_FALSE(event->content["can_request_session"].toBool());
        return event->body().toStdString();
    };
    EXPECT_THAT(refusal(bob, room, content), testing::HasSubstr("replay"));
    // A freshly encrypted message has a new index in the session, so this one cannot be refused as
    // a replay.
    EXPECT_THAT(refusal(bob, otherRoom, key.encryptText("moved")), testing::HasSubstr("another room"));

    // Nor does it help to hand over the same key a second time, from a device of the supposed sender.
    const auto accomplice = ownDevice(DeviceMark::none);
    accomplice->send(alice.keys(), "m.room_key", key.roomKey());
    // Here Alice's account sends the event, while the session first came from Bob's device; the
    // second delivery must not have changed the owner on record.
    EXPECT_THAT(refusal(alice.user, room, key.encryptText("I said so")),
                testing::HasSubstr("other than its sender"));
}

TEST_F(HostileServer, AnotherMemberCannotClaimAKeyOrExplainWhyItIsMissing) {
    const RawUser carol = RawUser::create("carol");
    alice.user.invite(room, carol.id);
    carol.join(room);

    // A withheld key, explained in the clear by anyone: only its sender's word counts.
    ForgedRoomKey missing(room);
    // Sent without handing over the key, so the event stays unreadable and its text shows which
    // explanation Alice believes.
    const QString unread = bob.send(room, "m.room.encrypted", missing.encryptText("unread"));
    ASSERT_TRUE(alice.event(room, unread)->isUndecryptable());
    const Json notice = Json::object({{"algorithm", QString(algorithm::kMegolm)},
                                      {"room_id", room},
                                      {"session_id", missing.id()},
                                      {"code", QString(withheld_code::kBlocked)}});
    carol.sendToDevice(alice.user.id, alice.keys().id, "m.room_key.withheld", notice);
    EXPECT_EQ(alice.event(room, unread)->body(), "The key of the message has not arrived.");
    // The identical notice now comes from the sender of the message, so only who sent it makes the
    // difference.
    bob.sendToDevice(alice.user.id, alice.keys().id, "m.room_key.withheld", notice);
    EXPECT_TRUE(checkUntil(
        [&] { return alice.event(room, unread)->body() == "The sender has blocked this session."; }));

    // Bob's key came from the backup, naming his device, and Carol, with whom he shared it, hands it over
    // as her own.
    const DeviceKeys bobsDevice = alice.lookUp(bob.id, bob.deviceId).value();
    ForgedRoomKey key(room);
    // The exported key is made to name Bob's device and goes in as coming from the backup, which
    // is a claim about the owner and no proof.
    ExportedRoomKey restored = ExportedRoomKey::fromForwarded(key.forwarded());
    restored.senderCurve25519 = bobsDevice.curve25519;
    restored.senderEd25519 = bobsDevice.ed25519;
    ASSERT_TRUE(await(alice.crypto().session().keyring.run(
        [&](Vault& vault) { return vault.inbound.import(restored, InboundKeys::Source::backup); })));
    ForgedDevice accomplice(carol);
    accomplice.publish();
    accomplice.send(alice.keys(), "m.room_key", key.roomKey());
    const EventPtr read = alice.read(room, bob.send(room, "m.room.encrypted", key.encryptText("mine")));
    EXPECT_EQ(read->body(), "mine");
    // The message can be read, but Alice has only the word of the backup and of Carol's device for
    // whose session it is, and neither settles that.
    EXPECT_EQ(read->encryption->trust, SenderTrust::unknown);

    // From the device that it names, the same key proves whose it is.
    mallory.send(alice.keys(), "m.room_key", key.roomKey());
    const EventPtr proven = alice.read(room, bob.send(room, "m.room.encrypted", key.encryptText("proven")));
    // Unverified is a step above unknown: the owner of the session is now certain, though Alice
    // has not verified him.
    EXPECT_EQ(proven->encryption->trust, SenderTrust::unverified);
}

TEST_F(HostileServer, NoKeyGoesIntoOrComesFromABackupThatIsNotOurs) {
    const QString recoveryKey = alice.bootstrap();
    const Json genuine = alice.user.request("GET", "v3/room_keys/version");
    // Keeps the rest of the genuine auth data and exchanges the public key alone, so any
    // signatures it carries were made over a different key.
    const Json authData =
        Json(genuine["auth_data"]).set("public_key", olm::curve25519FromPrivateKey(secureRandomBytes(32)));
    alice.user.request("POST", "v3/room_keys/version",
                       Json::object({{"algorithm", genuine["algorithm"]}, {"auth_data", authData}}));

    // After the restart Alice has to judge the server's current backup afresh.
    alice.restart();
    alice.sendText(room, "secret");
    // Called outright, so that a count of zero means a refusal and not an upload still to come.
    await(alice.crypto().session().backup.upload());
    EXPECT_EQ(alice.proxy.count("PUT", "/room_keys/keys"), 0);
    EXPECT_FALSE(alice.crypto().isBackupKeyCached());
    // The recovery key is the right one, but the backup key it leads to does not belong to the
    // public key now on the server. The restore has to stop there, before any keys are fetched.
    EXPECT_THROW(await(alice.crypto().restoreBackup(recoveryKey)), Error);
    EXPECT_EQ(alice.proxy.count("GET", "/room_keys/keys"), 0);
}

TEST_F(HostileServer, AJunkRoomKeyDoesNotReachTheBackup) {
    alice.bootstrap();
    // A name without the leading "!", one of 30,001 characters and one with a null character
    // inside. They arrive before the good key, so if they got into the upload they could hold it
    // up or be counted with it.
    for (const QString& junk :
         QStringList{"no room", u'!' + QString(30'000, u'x'), QString("!a") + QChar::Null}) {
        mallory.send(alice.keys(), "m.room_key", ForgedRoomKey(junk).roomKey());
    }
    alice.sendText(room, "worth keeping");
    await(alice.crypto().session().backup.upload());
    EXPECT_EQ(await(alice.crypto().fetchBackup())->keyCount, 1);
}

TEST_F(HostileServer, AReplacedMasterKeyIsNotTrustedAndItsDevicesGetNoKeys) {
    alice.bootstrap();
    CryptoDevice genuine(bob);
    genuine.bootstrap();
    alice.lookUp(bob.id, genuine.keys().id);
    // Alice signs Bob's real identity, so there is a verified state that the replacement could try
    // to inherit.
    await(alice.crypto().session().crossSigning.signIdentity(
        UserId(bob.id), alice.directory().keysOf(UserId(bob.id)).identity));
    ASSERT_TRUE(alice.directory().keysOf(UserId(bob.id)).isIdentityVerified());

    const auto infiltrator = ownDevice(DeviceMark::none);
    const QByteArray master = secureRandomBytes(32);
    const QByteArray selfSigning = secureRandomBytes(32);
    // Builds a complete chain for Bob and for Alice herself: a new master key signs a new
    // self-signing key, which signs the device. Each signature is valid; only the master key is
    // not the one known before.
    rewriteKeyQueries([&](Json& answer) {
        for (const ForgedDevice* device : {&mallory, infiltrator.get()}) {
            const QString user = device->user.id;
            Json subkey = masterKeyOf(user, selfSigning).set("usage", Json::array({"self_signing"}));
            signWithSeed(subkey, UserId(user), master);
            Json keys = device->deviceKeys();
            signWithSeed(keys, UserId(user), selfSigning);
            answer.setAt({"master_keys", user}, masterKeyOf(user, master))
                .setAt({"self_signing_keys", user}, subkey);
            answer.setAt({"device_keys", user, device->user.deviceId}, keys);
        }
    });
    for (const ForgedDevice* device : {&mallory, infiltrator.get()}) {
        // The chain has to be accepted as a chain, or the next check would prove nothing: the
        // device is cross-signed and still not trusted, since trust hangs on the master key.
        ASSERT_TRUE(alice.lookUp(device->user.id, device->user.deviceId)->isCrossSigned);
        EXPECT_EQ(alice.directory().trustOf(UserId(device->user.id), device->user.deviceId),
                  DeviceTrust::unverified);
    }
    // Her cached private keys no longer belong to the identity that the server shows for her, so
    // they must not count as present.
    EXPECT_FALSE(alice.crypto().areCrossSigningKeysCached());

    // Bob's real device goes on reading, so the replacement cannot be used to cut him off either.
    EXPECT_EQ(genuine.read(room, alice.sendText(room, "secret"))->body(), "secret");
    EXPECT_FALSE(wasSentKeys(mallory.deviceKeys()));
    EXPECT_FALSE(wasSentKeys(infiltrator->deviceKeys()));
    ASSERT_TRUE(checkUntil([&] { return !receivedOfType(mallory, "m.room_key.withheld").isEmpty(); }));
    EXPECT_EQ(receivedOfType(mallory, "m.room_key.withheld").first()["content"]["code"].toString(),
              "m.unverified");
}

TEST_F(HostileServer, ARoomStaysEncrypted) {
    const QString settings = alice.room(room).state("m.room.encryption")->id.toString();
    // The event id goes into the path and has to be percent-encoded. Redacting the state event
    // strips its content, including the algorithm.
    alice.user.request("PUT", "v3/rooms/" + room + "/redact/" +
                                  QString::fromLatin1(QUrl::toPercentEncoding(settings)) + "/1");
    alice.sendText(room, "after the redaction");
    alice.user.setState(room, "m.room.encryption", Json::object());
    alice.sendText(room, "after the emptying");
    // After a restart nothing held in memory can help; that the room is encrypted has to come from
    // what was stored.
    alice.restart();
    alice.sendText(room, "after a restart");
    // Three texts were sent, one after each attempt, so three encrypted events and no plain one
    // account for them all.
    EXPECT_EQ(alice.user.events(room, "m.room.encrypted").view().size(), 3);
    EXPECT_EQ(alice.user.events(room, "m.room.message").view().size(), 0);
}

}  // namespace
}  // namespace ostrel::test
