/*
 * Runs room encryption end to end against a homeserver and checks what the other side can read,
 * what crosses the wire, what lies on disk and what survives a restart. Alice is the client under
 * test; her traffic passes a proxy whose rules can drop, rewrite or answer requests and whose log
 * the tests count and search. Peers, further devices and forged devices take the other side, so a
 * message travels from one client through the server to another before its body is compared. Order
 * matters throughout: proxy rules go in before the request they are to catch, and a test waits for
 * proof of arrival before it claims that something is absent.
 */
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "base/files.h"
#include "crypto/crypto_test.h"
#include "matrix/crypto/formats/names.h"
#include "matrix/media/media.h"
#include "matrix/rooms/room.h"
#include "matrix/store/documents.h"
#include "matrix/timeline/history.h"
#include "matrix/timeline/outbox.h"
#include "matrix/timeline/timeline.h"

namespace ostrel::test {
namespace {

using namespace matrix;
using Rooms = EncryptedRoomTest;

// Sends one event of each kind from Alice and has the peer decrypt it, then searches Alice's
// logged traffic for the plaintext. The edit and the reaction both refer to the first message by
// its ID, so that message has to be sent first.
TEST_F(Rooms, TextEditReactionAndFileReachThePeer) {
    Peer peer(bob);
    const QString id = alice.sendText(room, "Grüße 👋");
    const Json message = peer.read(room, id);
    EXPECT_TRUE(message["encrypted"].toBool());
    EXPECT_EQ(message["content"]["body"].toString(), "Grüße 👋");

    Outbox& outbox = alice.room(room).outbox();
    const auto edit = await(outbox.sendMessage(textContent("better"), {.relations = {.edits = EventId(id)}}));
    EXPECT_EQ(peer.read(room, edit->toString())["content"]["m.new_content"]["body"].toString(), "better");
    const auto reaction = await(outbox.react(EventId(id), "👍"));
    EXPECT_EQ(peer.read(room, reaction->toString())["content"]["m.relates_to"]["key"].toString(), "👍");

    // 100'001 is 6250 · 16 + 1, so the data ends in a partial cipher block, and that last byte has
    // to survive as well.
    const QByteArray bytes(100'001, 'f');
    const auto file = await(outbox.sendFile({.name = "notes.bin", .bytes = bytes}));
    const Json description = peer.read(room, file->toString())["content"]["file"];
    // The peer gets nothing but the file description from the decrypted event, so the description
    // alone must suffice to fetch and decrypt the file. The answer comes back as base64, hence the
    // comparison with the encoded bytes.
    EXPECT_EQ(peer.call("readFile", Json::object({{"file", description}})).view().toString().toLatin1(),
              bytes.toBase64());

    // The request target is searched along with the body, since a file name could also leak
    // through a query parameter. The run of eight f stands for the content of the file sent above.
    for (const ServedRequest& request : alice.proxy.requests()) {
        for (const QByteArray secret : {"Grüße", "better", "notes.bin", "ffffffff"})
            EXPECT_FALSE((request.target + request.body).contains(secret)) << request.target.toStdString();
    }
}

// The opposite direction: the peer sends, and Alice's open timeline has to join the edit and the
// reaction to the message they refer to.
TEST_F(Rooms, TextEditReactionAndFileComeFromThePeer) {
    Peer peer(bob);
    alice.lookUp(bob.id, peer.deviceId());
    const auto timeline = await(alice.room(room).openTimeline());
    const QString id = peer.sendText(room, "Grüße 👋");
    const EventPtr message = alice.read(room, id);
    EXPECT_EQ(message->body(), "Grüße 👋");
    // Nobody has marked the peer's device, so the event names the device and its key but claims no
    // more than unverified.
    EXPECT_EQ(message->encryption,
              (EncryptionInfo{peer.deviceId(), peer.curve25519(), SenderTrust::unverified}));

    const auto relation = [&](const char* type) {
        return Json::object({{"rel_type", type}, {"event_id", id}});
    };
    // The outer body is the fallback for clients that don't know edits. It differs from the new
    // content by the leading asterisk, so the comparison with "better" below fails if the fallback
    // is displayed.
    peer.send(room, "m.room.message",
              textContent("* better")
                  .set("m.new_content", textContent("better"))
                  .set("m.relates_to", relation("m.replace")));
    peer.send(room, "m.reaction",
              Json::object({{"m.relates_to", relation("m.annotation").set("key", "👍")}}));
    // The reaction was sent after the edit, so once it is counted the edit has arrived too and can
    // be checked without another wait.
    EXPECT_TRUE(eventually([&] { return timeline->related(EventId(id), "m.annotation").size() == 1; }));
    EXPECT_EQ(timeline->displayEvent(timeline->find(EventId(id)))->body(), "better");

    // The base64 text decodes to the four bytes 00 01 02 03, which is the hex string expected at
    // the end.
    const Json sent =
        peer.call("sendFile", Json::object({{"room", room}, {"name", "a.bin"}, {"base64", "AAECAw=="}}));
    const EventPtr file = alice.read(room, sent.view().toString());
    // The rule answers a single download with foreign bytes. That download must throw, and the
    // next one, which reaches the server again, must deliver the real file: a refused download may
    // not be kept as the result.
    alice.proxy.once("GET", "/download/", script::answer({.body = "evil"}));
    EXPECT_THROW(await(alice.client().media().downloadAttachment(file)), Error);
    EXPECT_EQ(await(alice.client().media().downloadAttachment(file)).toHex(), "00010203");
}

// Fills the store with recognisable text of several kinds, copies the database files while the
// client is running, and looks for that text in the raw bytes of the copies.
TEST_F(Rooms, ACopyOfTheStoreReadsAsNothingWithoutItsKey) {
    Peer peer(bob);
    alice.lookUp(bob.id, peer.deviceId());
    alice.user.setState(room, "m.room.name", Json::object({{"name", "Orchard council"}}));
    bob.setDisplayName("Quincey Marrow");
    const QString id = peer.sendText(room, "the quince harvest is early");
    EXPECT_EQ(alice.read(room, id)->body(), "the quince harvest is early");
    alice.sendText(room, "pears ripen later");
    EXPECT_EQ(alice.room(room).displayName(), "Orchard council");
    // What the search reads, decrypted.
    const auto stored = await(alice.client().history().storedEvents(RoomId(room), 0, 20));
    // Shows that the client itself gets the plaintext out of its store. Without this, finding
    // nothing in the copy would prove nothing.
    EXPECT_TRUE(
        std::ranges::any_of(stored, [](const EventPtr& event) { return event->body().contains("quince"); }));

    // What the application keeps beside them: a transcript, a learned exchange, an example of the user's
    // style.
    await(writeDocument(alice.client().store(), "transcripts", R"({"$voice": "the medlar transcript"})"));
    // The word "medlar" is in all three documents, so one search term below covers them.
    await(writeDocument(alice.client().store(), "ai.replyCorpus", R"({"pairs": [{"p": "medlar jam?"}]})"));
    await(
        writeDocument(alice.client().store(), "ai.styleProfile", R"({"examples": ["medlars, obviously"]})"));

    // As a backup takes it, while the program runs.
    const QTemporaryDir copies;
    const QString database = alice.client().config().databasePath;
    QStringList copied;
    // In write-ahead mode SQLite keeps recent commits in the "-wal" file until a checkpoint moves
    // them, so the main file alone could miss the newest text. A file that doesn't exist is
    // skipped.
    for (const QString& suffix : QStringList{"", "-wal"}) {
        if (!QFile::exists(database + suffix)) continue;
        copied << copies.filePath("copy.sqlite" + suffix);
        ASSERT_TRUE(QFile::copy(database + suffix, copied.last()));
    }
    // With nothing copied, the loop below would pass without having looked at a single byte.
    ASSERT_FALSE(copied.isEmpty());
    for (const QString& file : copied) {
        const QByteArray bytes = readFile(file);
        // The event type is among the search terms because the structure of the stored events has
        // to be unreadable too, not just what people wrote.
        for (const QByteArray secret : {"quince harvest", "pears ripen", "Orchard council", "Quincey Marrow",
                                        "m.room.message", "medlar"})
            EXPECT_FALSE(bytes.contains(secret)) << secret.constData() << " in " << file.toStdString();
    }

    // SQLite reads a file's header when a query needs it, not on opening, so it takes a real query
    // to get the error. An unencrypted copy would list its tables here.
    QProcess sqlite;
    sqlite.start("sqlite3", {"-readonly", copied.first(), "SELECT name FROM sqlite_schema"});
    ASSERT_TRUE(sqlite.waitForFinished()) << "Debian's sqlite3 program is missing";
    EXPECT_NE(sqlite.exitCode(), 0);
    EXPECT_EQ(sqlite.readAllStandardOutput(), "");
    EXPECT_TRUE(sqlite.readAllStandardError().contains("file is not a database"));
}

// Carol's device exists from the start, so what she can read depends on her membership at the time
// of sending and not on a missing device.
TEST_F(Rooms, ALaterMemberReadsNothingEarlierAndALeaverNothingLater) {
    const RawUser carol = RawUser::create("carol");
    Peer peer(carol);
    const QString before = alice.sendText(room, "before");
    alice.user.invite(room, carol.id);
    peer.join(room);
    const QString during = alice.sendText(room, "during");
    EXPECT_EQ(peer.read(room, during)["content"]["body"].toString(), "during");
    // Checked after "during" has been read, so the room key has reached her by now and still
    // doesn't open the earlier message.
    EXPECT_FALSE(peer.canRead(alice.user.event(room, before)));

    carol.leave(room);
    const QString after = alice.sendText(room, "after");
    // A member who left still holds the old session, so the next message has to use a new one.
    EXPECT_NE(sessionOf(after), sessionOf(during));
    // The marker is sent after the last message. Once it has been read, a room key sent to her
    // before it would have arrived as well, which makes the refusal below more than a matter of
    // timing.
    alice.user.sendToDevice(carol.id, peer.deviceId(), "test.marker", Json::object());
    peer.call("readToDevice", Json::object({{"type", "test.marker"}}));
    EXPECT_TRUE(peer.canRead(alice.user.event(room, during)));
    EXPECT_FALSE(peer.canRead(alice.user.event(room, after)));
}

// The same boundaries seen from the client under test: Carol joins, leaves and joins again, and
// must end up without the keys for both gaps.
TEST_F(Rooms, WeReadNothingFromBeforeWeJoinedOrWhileWeWereAway) {
    Peer peer(bob);
    CryptoDevice carol(RawUser::create("carol"));
    // Reading the welcome shows that keys sent during this membership do reach her. The
    // undecryptable events at the end therefore can't be put down to a client that hasn't caught
    // up.
    const auto admit = [&] {
        alice.user.invite(room, carol.user.id);
        carol.user.join(room);
        EXPECT_EQ(carol.read(room, peer.sendText(room, "welcome"))->body(), "welcome");
    };
    const QString before = peer.sendText(room, "before");
    admit();
    carol.user.leave(room);
    const QString away = peer.sendText(room, "away");
    admit();
    EXPECT_TRUE(carol.event(room, before)->isUndecryptable());
    EXPECT_TRUE(carol.event(room, away)->isUndecryptable());
}

// A device that is added gets the session already in use; one that is logged out or blocked forces
// a new session or is refused the key.
TEST_F(Rooms, NewDevicesAreServedAndARemovedOrBlockedOneEndsTheKey) {
    const QString first = alice.sendText(room, "first");
    Peer peer(bob);
    CryptoDevice laptop(alice.user);
    const QString second = alice.sendText(room, "second");
    EXPECT_EQ(sessionOf(second), sessionOf(first));
    peer.read(room, second);
    laptop.read(room, second);
    // The peer has to know the laptop before it sends, because it encrypts the room key for the
    // devices it knows.
    peer.knowDevice(alice.user, laptop.keys().id);
    laptop.read(room, peer.sendText(room, "hello both"));

    peer.call("client", Json::object({{"method", "logout"}, {"args", Json::array()}}));
    const QString third = alice.sendText(room, "third");
    EXPECT_NE(sessionOf(third), sessionOf(second));

    // The blocked laptop still receives the message event, but in place of a key it gets a notice,
    // whose text becomes the body. The check repeats until that notice has taken effect.
    await(alice.crypto().markDevice(laptop.keys(), DeviceMark::blocked));
    const QString fourth = alice.sendText(room, "fourth");
    EXPECT_TRUE(checkUntil(
        [&] { return laptop.event(room, fourth)->body() == "The sender has blocked this session."; }));
}

TEST_F(Rooms, ANewDeviceCanBeReachedAsSoonAsItIsListed) {
    // The server lists a device once it holds the device's keys: whoever claims a key for it then gets one.
    ScriptedServer gate({.upstream = alice.user.homeserver});
    // Stays empty unless an upload with device keys passes the gate, so the final comparison also
    // shows that the handler ran.
    std::optional<qsizetype> claimed;
    gate.on("POST", "/keys/upload", [&](Exchange& exchange) {
        const Json upload = exchange.request.json();
        if (const JsonView device = upload["device_keys"]; device.exists()) {
            const QString user = device["user_id"].toString();
            const QString id = device["device_id"].toString();
            // The claim is made before this upload is forwarded. It can yield a key just when an
            // earlier request has already put one-time keys on the server, so a result of 1 pins
            // the order: one-time keys first, device keys after them.
            const Json claim = Json().setAt({"one_time_keys", user, id}, "signed_curve25519");
            claimed = bob.tryRequest("POST", "v3/keys/claim", claim).body["one_time_keys"][user][id].size();
        }
        exchange.forward();
    });
    // A copy of Alice's user with another server address, so that the laptop goes through the gate
    // while Alice's own client doesn't.
    RawUser owner = alice.user;
    owner.homeserver = gate.url();
    CryptoDevice laptop(owner);
    EXPECT_EQ(claimed, 1);
}

TEST_F(Rooms, TheKeyRotatesByCountAndByAge) {
    // Sets one rotation limit, sends four messages and counts the distinct sessions. The state
    // event replaces the previous one whole, so the second call runs without the limit of the
    // first.
    const auto sessionsUnder = [&](const char* limit, int value) {
        alice.user.setState(room, "m.room.encryption",
                            Json::object({{"algorithm", QString(algorithm::kMegolm)}, {limit, value}}));
        QSet<QString> sessions;
        for (int i = 0; i < 4; ++i) sessions.insert(sessionOf(alice.sendText(room, "again")));
        return sessions.size();
    };
    // With two messages to a session, the four sends pair up as 1–2 and 3–4 and give two sessions.
    // With a lifetime of one millisecond the session has expired before each following send, which
    // gives four.
    EXPECT_EQ(sessionsUnder("rotation_period_msgs", 2), 2);
    EXPECT_EQ(sessionsUnder("rotation_period_ms", 1), 4);
}

// Puts restarts between receiving and reading, and between sending and being answered. Two rounds
// show that the state left by the first is still good for a second.
TEST_F(Rooms, ARestartBetweenAnyTwoStepsLosesNothing) {
    Peer peer(bob);
    for (int round = 0; round < 2; ++round) {
        alice.stop();
        const QString incoming = peer.sendText(room, "while you were out");
        alice.restart();
        // Catching up takes in the room key, and the restart after it comes before the message is
        // read. The key must therefore have been stored, not just held in memory.
        alice.catchUp();
        alice.restart();
        EXPECT_EQ(alice.read(room, incoming)->body(), "while you were out");

        // The client doesn't learn whether its room key was delivered and has to cope without the
        // answer; the peer must still be able to read the message.
        alice.proxy.once("PUT", "/sendToDevice/", script::dropAnswer());
        const QString outgoing = alice.sendText(room, "back again");
        alice.restart();
        EXPECT_EQ(peer.read(room, outgoing)["content"]["body"].toString(), "back again");
        EXPECT_EQ(alice.read(room, outgoing)->body(), "back again");
        // Makes the peer start a new room session in the next round, so that a fresh room key has
        // to travel over the existing Olm session.
        peer.call("crypto", Json::object({{"method", "forceDiscardSession"}, {"args", Json::array({room})}}));
    }
    EXPECT_EQ(alice.directory().own, alice.keys());
    EXPECT_EQ(alice.proxy.count("POST", "/keys/claim"), 0) << "the peer's Olm session serves throughout";
}

// Halts a send at each of its four requests in turn, restarts, and expects the message to arrive
// without being sent again by the test.
TEST_F(Rooms, ASendThatIsCutShortByARestartIsFinishedAfterIt) {
    for (const QString& step : QStringList{"/keys/query", "/keys/claim", "/sendToDevice/", "/send/"}) {
        // A new device in each round makes the send go through all the steps again: query the
        // devices, claim a key, send the room key, send the event.
        ForgedDevice reader(bob.loginAgain());
        reader.publish();
        alice.proxy.clearRequests();
        // The request reaches the server but its answer is thrown away, so the send hangs at
        // exactly this step. "/send/" doesn't also match "/sendToDevice/", because of its closing
        // slash.
        alice.proxy.on("*", step, [](Exchange& exchange) { exchange.forward([](const Answer&) {}); });
        // Detached because this call can't finish before the client is stopped. The step doubles
        // as the message text, which tells the rounds apart.
        alice.room(room).outbox().sendMessage(textContent(step)).detach();
        ASSERT_TRUE(eventually([&] { return alice.proxy.count("*", step) > 0; })) << step.toStdString();
        alice.stop();
        alice.proxy.clearRules();
        alice.restart();

        // This message is queued behind the interrupted one, so the interrupted one is the last
        // but one event on the server.
        alice.sendText(room, "next");
        const Json sent = alice.user.events(room, "m.room.encrypted");
        auto key = olm::InboundGroupSession::fromSessionKey(
            receivedOfType(reader, "m.room_key").first()["content"]["session_key"].toString());
        const QString ciphertext = sent.view().at(sent.view().size() - 2)["content"]["ciphertext"].toString();
        EXPECT_EQ(Json::parse(key.decrypt(ciphertext.toLatin1()).text)["content"]["body"].toString(), step);
    }
}

// Takes all one-time keys of a device that is offline and can't add new ones, then opens a session
// with it through the fallback key. This is done first towards Alice and then towards the peer.
TEST_F(Rooms, UsedUpOneTimeKeysAreBridgedByTheFallbackKeyAndReplaced) {
    const auto useUp = [&](const QString& user, const QString& device) {
        const auto claim = Json().setAt({"one_time_keys", user, device}, "signed_curve25519");
        // Counts the one-time keys handed out before the server turns to the fallback key or has
        // none left. With 50 keys, the claims numbered 0 to 49 succeed and the next one returns
        // 50.
        for (int claimed = 0;; ++claimed) {
            const Json answer = bob.request("POST", "v3/keys/claim", claim);
            const JsonView keys = answer["one_time_keys"][user][device];
            if (keys.size() == 0 || keys.serialize().contains("\"fallback\":true")) return claimed;
        }
    };
    alice.stop();
    EXPECT_EQ(useUp(alice.user.id, alice.keys().id), 50);
    Peer peer(bob);
    const QString id = peer.sendText(room, "through the fallback key");
    alice.proxy.clearRequests();
    alice.restart();
    EXPECT_EQ(alice.read(room, id)->body(), "through the fallback key");
    ASSERT_TRUE(eventually([&] { return alice.proxy.count("POST", "/keys/upload") >= 2; }));
    // The log was cleared before the restart, so index 1 is the second upload since then. It has
    // to carry a full set of 50 new keys.
    EXPECT_EQ(alice.proxy.requests("POST", "/keys/upload").at(1).json()["one_time_keys"].size(), 50);

    Peer idle(bob);
    idle.suspend();
    useUp(bob.id, idle.deviceId());
    const QString reply = alice.sendText(room, "and back");
    idle.resume();
    EXPECT_EQ(idle.read(room, reply)["content"]["body"].toString(), "and back");
}

// Opens the timeline before the key exists, so the event first appears undecryptable and then has
// to change in place, without the timeline being opened anew.
TEST_F(Rooms, ALateKeyDecryptsWhatIsOnScreen) {
    ForgedDevice device(bob);
    device.publish();
    ForgedRoomKey key(room);
    const auto timeline = await(alice.room(room).openTimeline());
    const EventId id(bob.send(room, "m.room.encrypted", key.encryptText("late")));
    ASSERT_TRUE(eventually([&] { return timeline->find(id) != nullptr; }));
    // Marks the event as one whose key is missing and may still come, as opposed to one that is
    // beyond repair.
    EXPECT_TRUE(timeline->find(id)->content["can_request_session"].toBool());

    device.send(alice.keys(), "m.room_key", key.roomKey());
    EXPECT_TRUE(eventually([&] { return timeline->find(id)->body() == "late"; }));
}

// Changes the Olm message type in transit from pre-key (0) to normal (1). The receiver has no
// session that fits, so the room key inside is lost and the receiver has to open a new session
// itself.
TEST_F(Rooms, ABrokenOlmSessionIsReplacedAndTheKeySentAgain) {
    CryptoDevice other(bob);
    alice.proxy.once(
        "PUT", "/sendToDevice/", script::rewriteRequest([&](Json& request) {
            request.setAt(
                {"messages", bob.id, other.keys().id, "ciphertext", other.keys().curve25519, "type"}, 1);
        }));
    EXPECT_TRUE(other.event(room, alice.sendText(room, "lost"))->isUndecryptable());
    ASSERT_TRUE(eventually([&] { return other.proxy.count("PUT", "/sendToDevice/m.room.encrypted") == 1; }));
    // Each attempt sends a new message, since Alice may still be using the broken session for the
    // first ones.
    EXPECT_TRUE(
        checkUntil([&] { return !other.event(room, alice.sendText(room, "mended"))->isUndecryptable(); }));
}

// The same damage, but the repair is stopped at its key claim. The need for it has to outlive the
// restart, as the damaged message isn't delivered a second time by the test.
TEST_F(Rooms, ASessionToRepairIsRepairedAfterARestart) {
    CryptoDevice other(bob);
    alice.proxy.once(
        "PUT", "/sendToDevice/", script::rewriteRequest([&](Json& request) {
            request.setAt(
                {"messages", bob.id, other.keys().id, "ciphertext", other.keys().curve25519, "type"}, 1);
        }));
    other.proxy.on("POST", "/keys/claim", script::dropAnswer());
    EXPECT_TRUE(other.event(room, alice.sendText(room, "lost"))->isUndecryptable());
    ASSERT_TRUE(eventually([&] { return other.proxy.count("POST", "/keys/claim") > 0; }));

    other.stop();
    other.proxy.clearRules();
    other.restart();
    ASSERT_TRUE(eventually([&] { return other.proxy.count("PUT", "/sendToDevice/m.room.encrypted") == 1; }));
    EXPECT_TRUE(
        checkUntil([&] { return !other.event(room, alice.sendText(room, "mended"))->isUndecryptable(); }));
}

TEST_F(Rooms, ToDeviceEventsSayWhichDeviceTheyProvablyCameFrom) {
    Peer peer(bob);
    const auto content = Json::object({{"n", 1}});
    await(alice.crypto().sendToDevices({alice.lookUp(bob.id, peer.deviceId()).value()}, "org.example.ping",
                                       content));
    EXPECT_EQ(peer.call("readToDevice", Json::object({{"type", "org.example.ping"}}))["content"],
              content.view());
    // The custom type must not show in the request path, since it belongs to the encrypted part.
    EXPECT_EQ(alice.proxy.count("PUT", "org.example.ping"), 0);

    peer.call("sendToDevice", Json::object({{"user", alice.user.id},
                                            {"device", alice.keys().id},
                                            {"type", "org.example.pong"},
                                            {"content", content}}));
    ASSERT_TRUE(eventually([&] { return alice.toDeviceEvents.size() == 1; }));
    // The same type and content, but unencrypted. Waiting for the first event beforehand fixes the
    // order in the list, and this second one must carry no encryption info: the server's word on
    // the sender proves no device.
    bob.sendToDevice(alice.user.id, alice.keys().id, "org.example.pong", content);
    ASSERT_TRUE(eventually([&] { return alice.toDeviceEvents.size() == 2; }));
    EXPECT_EQ(alice.toDeviceEvents[0].content, content);
    EXPECT_EQ(alice.toDeviceEvents[0].encryption,
              (EncryptionInfo{peer.deviceId(), peer.curve25519(), SenderTrust::unverified}));
    EXPECT_FALSE(alice.toDeviceEvents[1].encryption);
}

// The message predates the laptop, so its key can come only from Alice's other device, and the
// test expects it after both have marked each other as verified.
TEST_F(Rooms, VerifiedOwnDevicesForwardKeysToEachOther) {
    const QString old = alice.sendText(room, "from before the laptop");
    CryptoDevice laptop(alice.user);
    EXPECT_TRUE(laptop.event(room, old)->isUndecryptable());
    alice.markVerified(alice.user.id, laptop.keys().id);
    laptop.markVerified(alice.user.id, alice.keys().id);

    const EventPtr read = laptop.read(room, old);
    EXPECT_EQ(read->body(), "from before the laptop");
    // The key came by way of another device, which doesn't prove who made it, so the trust is
    // unknown even though the text can be read.
    EXPECT_EQ(read->encryption->trust, SenderTrust::unknown);
}

// Encryption that fails to start must not take the client down with it: plain rooms go on working,
// and a send to an encrypted room throws instead of going out in the clear.
TEST(WithoutEncryption, PlainRoomsWorkAndEncryptedOnesRefuse) {
    /// The real thing, except that its start fails.
    struct Broken final : Encryption {
        explicit Broken(Client& client) : real(client) {}
        Task<std::shared_ptr<Decryptor>> start() override { throw olm::Error("SELF_TEST_FAILED"); }
        void stop() override {}
        void syncCommitted(const SyncUpdate&) override {}
        Task<Json> encrypt(Room& room, QString type, Json content) override {
            return real.encrypt(room, type, content);
        }
        AttachmentCipher attachmentCipher() const override { return real.attachmentCipher(); }

        Crypto real;
    };
    MatrixUser user({.configure = [](ClientConfig& config) {
        config.makeEncryption = [](Client& client) { return std::make_unique<Broken>(client); };
    }});
    EXPECT_EQ(Crypto::of(user.client()), nullptr);
    EXPECT_TRUE(await(user.room(user.raw.createRoom()).outbox().sendMessage(textContent("plain"))));

    const QString room = user.raw.createEncryptedRoom();
    // The client has to learn from a sync that the room is encrypted before it is asked to send
    // there.
    user.sync();
    EXPECT_THROW(await(user.room(room).outbox().sendMessage(textContent("secret"))), Error);
    // Counts plain and encrypted messages together, so that neither a clear nor a half-finished
    // event may have reached the server.
    EXPECT_EQ(user.raw.events(room).view().size() + user.raw.events(room, "m.room.encrypted").view().size(),
              0);
}

// Gathers a room session key and the account's secrets from the running client, stops it, and
// searches both the opened database and the raw files beside it.
TEST_F(Rooms, NoKeyOrSecretLiesOnDiskInTheClear) {
    ForgedDevice device(bob);
    device.publish();
    alice.bootstrap();
    alice.sendText(room, "hello");
    QStringList secrets{receivedOfType(device, "m.room_key").first()["content"]["session_key"].toString()};
    for (const QString name : secret_name::kAll)
        secrets.append(alice.crypto().session().keyring.secret(name));
    const ClientConfig config = alice.client().config();
    alice.stop();

    // Sealed even for one who has the database's key.
    QByteArray disk = readableStore(config);
    for (const QFileInfo& entry : QFileInfo(config.databasePath).dir().entryInfoList(QDir::Files))
        disk += readFile(entry.filePath());
    // The room ID is expected in the data. It shows that the store was really opened, without
    // which the searches below would find nothing for the wrong reason.
    ASSERT_TRUE(disk.contains(room.toUtf8()));
    for (const QString& secret : secrets) {
        // Looks for a slice, so that a secret stored with another prefix or ending is found too. A
        // 32-byte secret has 43 base64 characters without padding, of which this takes 8 to 39;
        // the next line takes bytes 8 to 27 of the decoded form.
        EXPECT_FALSE(disk.contains(secret.toLatin1().mid(8, 32)));
        EXPECT_FALSE(disk.contains(QByteArray::fromBase64(secret.toLatin1()).mid(8, 20)));
    }
}

}  // namespace
}  // namespace ostrel::test
