/*
 * Takes a client through sign-in, restart, restore, sync and logout against live and scripted
 * homeservers, and checks both what a caller sees and which bytes are left on disk. SignedOut
 * starts from a client on an empty folder, Session adds a room shared by alice and bob behind a
 * proxy, and the plain tests build their own server and user. Many tests share one pattern: bring
 * state in with a sync, cut the network, restart, and compare, so that whatever is found must have
 * come from the store. Tasks are finished with await, while effects of the background sync are
 * waited for with eventually before they are asserted.
 */
#include <future>

#include "base/digest.h"
#include "base/files.h"
#include "matrix/account/account.h"
#include "matrix/account/account_data.h"
#include "matrix/account/users.h"
#include "matrix/matrix_test.h"
#include "matrix/media/media.h"
#include "matrix/session/auth.h"
#include "matrix/session/interactive_auth.h"
#include "matrix/store/documents.h"
#include "matrix/store/store.h"
#include "matrix/timeline/timeline.h"
#include "support/scripted_homeserver.h"

namespace ostrel::matrix {
namespace {

/// Everything that the database has on disk.
QByteArray storedBytes(const ClientConfig& config) {
    // In write-ahead mode recent commits can stand in the "-wal" file and not yet in the main one,
    // so a search for leaked text has to cover both. The main file comes first, which lets callers
    // read its header from the start of the result.
    const QString log = config.databasePath + "-wal";
    return readFile(config.databasePath) + (QFile::exists(log) ? readFile(log) : QByteArray());
}

// The members depend on one another in the order of declaration: config takes its path from
// folder, and client is opened with config and clock. Destruction runs the other way, so the
// client is gone before its folder is removed.
class SignedOut : public testing::Test {
protected:
    SystemClock clock;
    QTemporaryDir folder;
    ClientConfig config{.databasePath = folder.filePath("a.sqlite"), .storeKey = secureRandomBytes(32)};
    std::unique_ptr<Client> client = await(Client::open(config, clock));
};

// One server is given its answers step by step, so each check gets further than the last: no
// scripted answer, then HTML where JSON belongs, then a valid version list with an unsuitable
// login flow, and at last a well-known record that leads elsewhere.
TEST_F(SignedOut, FollowsTheWellKnownRecordAndRefusesWhatIsNoUsableHomeserver) {
    ScriptedServer site;
    EXPECT_THROW(await(client->auth().checkHomeserver(site.url())), MatrixError);

    site.on("GET", "/versions", script::answer({.body = "<html>Welcome</html>"}));
    EXPECT_THROW(await(client->auth().checkHomeserver(site.url())), BadResponseError);

    site.on("GET", "/versions", script::json(Json::parse(R"({"versions": ["v1.1"]})")));
    site.on("GET", "/login", script::json(Json::parse(R"({"flows": [{"type": "m.login.cas"}]})")));
    // Both answers parse here. The refusal comes from their content, as m.login.cas is the sole
    // flow on offer.
    EXPECT_THROW(await(client->auth().checkHomeserver(site.url())), Error);

    // The site itself still offers nothing but CAS. That password login is found below proves that
    // base_url was followed and the flows were read from the server it names.
    site.on("GET", "/.well-known/matrix/client",
            script::json(Json().setAt({"m.homeserver", "base_url"}, sharedHomeserver().toString())));
    const HomeserverCheck check = await(client->auth().checkHomeserver(site.url()));
    EXPECT_EQ(check.baseUrl.port(), sharedHomeserver().port());
    EXPECT_TRUE(check.loginTypes.contains(login_type::kPassword));
    // The client's own API now talks to the server that was found, without a further call to set
    // it.
    EXPECT_TRUE(await(client->api().versions()).isAtLeast(11));
}

TEST_F(SignedOut, RegistersThroughInteractiveAuthenticationAndRefusesAWrongPassword) {
    const QString name = uniqueName("new");
    await(client->auth().checkHomeserver(sharedHomeserver()));
    // The name is not registered yet, so this is the answer for an unknown user; the registration
    // below relies on the name still being free.
    const auto refusal = failureOf<MatrixError>(client->auth().loginWithPassword(name, "wrong"));
    EXPECT_EQ(refusal.status(), 403);
    EXPECT_EQ(refusal.code(), "M_FORBIDDEN");

    // Without authentication data the server answers with a challenge instead of an account. Its
    // session id has to go into the second attempt, and until then the client must not count as
    // logged in.
    const auto challenge = failureOf<MatrixError>(client->auth().registerAccount(name, "secret"));
    EXPECT_TRUE(challenge.needsAuthentication());
    EXPECT_THAT(challenge.flows(), testing::Contains(QStringList{login_type::kDummy}));
    EXPECT_FALSE(client->isLoggedIn());

    await(client->auth().registerAccount(
        name, "secret", Json::object({{"type", "m.login.dummy"}, {"session", challenge.session()}})));
    EXPECT_EQ(client->userId().localpart(), name);
    EXPECT_TRUE(eventually([&] { return client->sync().hasSynced(); }));
    // Nothing is expected to listen on port 1. A check that fails must leave the homeserver of the
    // signed-in client as it was, which the next line compares.
    EXPECT_THROW(await(client->auth().checkHomeserver(QUrl("http://127.0.0.1:1"))), Error);
    EXPECT_EQ(client->homeserver().port(), sharedHomeserver().port());

    // Ownership passes to destroy, so client is null from here on. The folder must be left with no
    // file at all, neither the database nor anything kept beside it.
    Client::destroy(std::move(client));
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST_F(SignedOut, SignsInWithTheTokenThatSingleSignOnEndsIn) {
    // A server of its own is needed because the login token is fetched from get_token, which this
    // setting turns on without a further password check.
    const PrivateHomeserver server("login_via_existing_session: {enabled: true, require_ui_auth: false}");
    const RawUser user = RawUser::create("sso", server.url());
    await(client->auth().checkHomeserver(server.url()));

    const QUrl page = client->auth().ssoRedirectUri(QUrl("http://127.0.0.1:5/cb?a=b&c"));
    EXPECT_EQ(page.path(), "/_matrix/client/v3/login/sso/redirect");
    // The callback has a query of its own, so it must be encoded as one value. Unencoded, its "&c"
    // would be read as a separate parameter and redirectUrl would end at "a=b".
    EXPECT_EQ(QUrlQuery(page).queryItemValue("redirectUrl", QUrl::FullyDecoded),
              "http://127.0.0.1:5/cb?a=b&c");

    await(client->auth().loginWithToken(
        user.request("POST", "v1/login/get_token", Json::object())["login_token"].toString()));
    EXPECT_EQ(client->userId(), UserId(user.id));
    // The server is a local and the client a member of the fixture, which lives longer. Letting go
    // of the client here keeps it from outliving its homeserver.
    client.reset();
}

/// A key that is already there, or `failure`.
Task<QByteArray> keyOf(const ClientConfig& config, std::exception_ptr failure = {}) {
    // The task is finished before it is returned, so whoever awaits it has the key or the failure
    // at once. A default exception_ptr is null and selects the key.
    const Completer<QByteArray> completer;
    failure ? completer.fail(failure) : completer.complete(config.storeKey);
    return completer.task();
}

// The configuration is taken by value, so the caller's copy keeps its key. Combined with keyOf,
// this also yields a task that delivers an empty key.
ClientConfig withoutKey(ClientConfig config) {
    config.storeKey.clear();
    return config;
}

TEST_F(SignedOut, RefusesADatabaseOfANewerProgram) {
    // There is no WHERE clause, so the rows of all components are set to 99 and not just the one
    // for matrix.
    await(client->store().transact(
        [](Database& database) { database.execute("UPDATE schema_versions SET version = 99"); }));
    // The first client is closed before the same file is opened again.
    client.reset();
    EXPECT_THROW(await(Client::open(config, clock)), StoreError);

    // Opened for a restore, the store fails the restore and every later transaction.
    auto restoring = await(Client::openToRestore(withoutKey(config), keyOf(config), clock));
    // openToRestore itself succeeds and hands out a client; the error comes out of restore(). The
    // empty transaction below shows that the store refuses even work that would touch no table.
    EXPECT_THROW(await(restoring->restore()), StoreError);
    EXPECT_THROW(await(restoring->store().transact([](Database&) {})), StoreError);
    EXPECT_FALSE(restoring->isLoggedIn());
}

using Session = InRoom;

TEST_F(Session, RestoresWithoutTheNetworkAndKeepsTheTokenSealed) {
    setNameInRoom(bob, "Bob");
    bob.sendText(roomId, "before the restart");
    await(alice->accountData().set("org.example.note", Json::object({{"n", 1}})));
    await(room().actions().addTag(room_tag::kFavourite));
    // This sync brings the name, message, account data and tag into the store. Without it the
    // restart below could find them missing, as the network is gone by then.
    alice.sync();
    const QString token = alice->api().accessToken();

    // The proxy goes down before the restart, so nothing asserted up to goUp() can have been
    // fetched again.
    proxy.goDown();
    alice.restart();
    EXPECT_TRUE(alice->isLoggedIn());
    EXPECT_TRUE(alice->sync().hasSynced());
    EXPECT_EQ(alice->api().accessToken(), token);
    EXPECT_EQ(alice->accountData().content("org.example.note")["n"].toInt(), 1);
    EXPECT_EQ(room().displayName(), "Bob");
    EXPECT_EQ(room().lastEvent()->body(), "before the restart");
    EXPECT_EQ(room().notificationCount(), 1);
    EXPECT_TRUE(room().hasTag(room_tag::kFavourite));
    EXPECT_FALSE(room().state("m.room.guest_access")) << "is not needed for a list";
    // Opening the timeline also loads the state that the restore had left out: guest_access is
    // null just before this line and present just after it.
    EXPECT_THAT(bodies(*await(room().openTimeline())), TextsAre("before the restart"));
    EXPECT_TRUE(room().state("m.room.guest_access"));
    EXPECT_FALSE(storedBytes(alice.config()).contains(token.toUtf8()));

    // The restored client keeps trying to sync in the background and must report the outage as its
    // status, while staying logged in with its rooms readable. Once the proxy is back it has to
    // recover without another restart.
    ASSERT_TRUE(eventually([&] { return alice->sync().status().phase == SyncPhase::error; }));
    EXPECT_TRUE(isOutage(alice->sync().status().error));
    proxy.goUp();
    bob.sendText(roomId, "after");
    EXPECT_TRUE(eventually([&] { return room().lastEvent()->body() == u"after"; }));
}

TEST_F(Session, OpensTheDatabaseOfTheLastVersionAndKeepsAll) {
    bob.sendText(roomId, "before the update");
    ASSERT_TRUE(eventually([&] { return room().lastEvent()->body() == u"before the update"; }));
    // As it was before to-device messages and the application's documents were stored.
    await(alice->store().transact([](Database& database) {
        // Dropping both tables and setting the version back to 1 makes the next open run the
        // upgrade that creates them. Both halves are needed: with the version left alone, the
        // store would take the tables for present.
        database.execute("DROP TABLE to_device_inbox");
        database.execute("DROP TABLE documents");
        database.execute("UPDATE schema_versions SET version = 1 WHERE component = 'matrix'");
    }));
    alice.restart();
    EXPECT_TRUE(alice->isLoggedIn());
    EXPECT_EQ(room().lastEvent()->body(), "before the update");
    // The round trip shows that the documents table exists again. The to-device message further
    // down does the same for to_device_inbox.
    await(writeDocument(alice->store(), "notes", "kept"));
    EXPECT_EQ(await(readDocument(alice->store(), "notes")), "kept");

    // The recorder is connected before the message is sent, since it holds what is emitted after
    // its construction.
    const Recorder direct(alice->sync(), &SyncLoop::toDeviceEvent);
    bob.sendToDevice(alice.raw.id, alice->deviceId(), "org.example.ping", Json::object({{"n", 7}}));
    ASSERT_TRUE(eventually([&] { return direct.values.size() == 1; }));
    EXPECT_EQ(direct.values[0].content["n"].toInt(), 7);
}

TEST_F(Session, EncryptsTheUnencryptedDatabaseOfAnEarlierVersionOnceAndKeepsAll) {
    setNameInRoom(bob, "Bob");
    bob.sendText(roomId, "before the encryption");
    alice.sync();
    const QString token = alice->api().accessToken();
    // The client is stopped first, so that it does not have the database open while the file is
    // rewritten.
    alice.stop();
    decryptStore(alice.config());
    // An unencrypted SQLite file starts with this text. The two assertions make sure that the
    // message is legible beforehand; otherwise not finding it later would prove nothing.
    ASSERT_TRUE(storedBytes(alice.config()).startsWith("SQLite format 3"));
    ASSERT_TRUE(storedBytes(alice.config()).contains("before the encryption"));

    proxy.goDown();
    alice.restart();
    EXPECT_TRUE(alice->isLoggedIn());
    EXPECT_EQ(alice->api().accessToken(), token);
    EXPECT_EQ(room().displayName(), "Bob");
    EXPECT_THAT(bodies(*await(room().openTimeline())), TextsAre("before the encryption"));
    EXPECT_FALSE(storedBytes(alice.config()).contains("before the encryption"));
    // No file under the temporary name may stay behind once the encrypted database has taken its
    // place.
    EXPECT_FALSE(QFile::exists(alice.config().databasePath + ".encrypting"));

    // SQLCipher keeps the salt in the first 16 bytes of the file. Later commits change other pages
    // but not these bytes, so finding them equal after another message and another restart means
    // that the file was not encrypted a second time.
    const QByteArray encrypted = storedBytes(alice.config());
    proxy.goUp();
    bob.sendText(roomId, "after");
    EXPECT_TRUE(eventually([&] { return room().lastEvent()->body() == u"after"; }));
    alice.restart();
    EXPECT_EQ(room().lastEvent()->body(), "after");
    EXPECT_EQ(storedBytes(alice.config()).first(16), encrypted.first(16)) << "encrypted only once";
}

TEST_F(Session, OpensTheDatabaseThatAnEarlierVersionEncryptedInSmallerPagesAndKeepsAll) {
    bob.sendText(roomId, "before the new pages");
    alice.sync();
    alice.stop();
    const ClientConfig config = alice.config();
    // Database::open takes the key that is derived from storeKey, not storeKey itself.
    const QByteArray key = Store::databaseKey(config.storeKey);
    const QString earlier = config.databasePath + ".earlier";
    {
        // The block ends the connection before the file under it is deleted and replaced.
        const auto database = Database::open(config.databasePath, key);
        // SQLCipher takes a key written as x'...' as raw bytes in hex and not as a passphrase to
        // derive a key from.
        database->execute("ATTACH DATABASE ? AS earlier KEY ?", earlier, "x'" + key.toHex() + "'");
        // Both settings have to come before the export, because they fix the layout of the pages
        // that it writes. The prefix limits them to the attached database.
        database->execute("PRAGMA earlier.cipher_use_hmac = OFF");
        database->execute("PRAGMA earlier.cipher_page_size = 4096");
        // This copies schema and content into the attached file, which makes it a complete
        // database in the earlier layout.
        database->execute("SELECT sqlcipher_export('earlier')");
        database->execute("DETACH DATABASE earlier");
    }
    // QFile::rename does not overwrite an existing file, so the current database has to go first.
    Database::deleteFiles(config.databasePath);
    ASSERT_TRUE(QFile::rename(earlier, config.databasePath));
    const QByteArray before = storedBytes(config);

    alice.restart();
    EXPECT_TRUE(alice->isLoggedIn());
    EXPECT_THAT(bodies(*await(room().openTimeline())), TextsAre("before the new pages"));
    // The first restart must convert the file, which shows as a new salt. The second must leave it
    // alone, which shows as the same salt again.
    const QByteArray salt = storedBytes(config).first(16);
    EXPECT_NE(salt, before.first(16)) << "encrypted anew";
    EXPECT_FALSE(storedBytes(config).contains("before the new pages"));
    EXPECT_FALSE(QFile::exists(config.databasePath + ".encrypting"));
    alice.restart();
    EXPECT_EQ(storedBytes(config).first(16), salt) << "encrypted only once";

    alice.stop();
    // Failing to open with a wrong key must not be taken for a file in the earlier layout that
    // needs converting, so the salt is compared once more afterwards.
    EXPECT_THROW(Database::open(config.databasePath, QByteArray(32, 'w')), StoreError);
    EXPECT_EQ(storedBytes(config).first(16), salt) << "a wrong key changes nothing";
}

// One commit holds 2'000 rows of 4'000 characters, thus at least 8'000'000 bytes. The size checks
// below use that product as the least growth of the file.
constexpr int kLargeCommitRows = 2'000;
constexpr qsizetype kLargeRowBytes = 4'000;

// The rows go in as one transaction, so the log receives them as a single large commit. The names
// count up from first: called with 0 and then with 2'000, it gives 4'000 different ones.
void insertLargeRows(Database& database, int first) {
    Transaction transaction(database);
    for (int row = first; row < first + kLargeCommitRows; ++row) {
        database.execute("INSERT INTO account_data VALUES (?, ?)", QString::number(row),
                         QString(kLargeRowBytes, u'x'));
    }
    transaction.commit();
}

TEST(Store, ALargeCommitLeavesTheCopyIntoTheFileToACheckpointOfItsOwn) {
    const QTemporaryDir folder;
    const QString path = folder.filePath("a.sqlite");
    const QByteArray storeKey = secureRandomBytes(32);
    // This measures the main file and leaves the log out. QFileInfo caches what it has read, so a
    // new one is made for each call.
    const auto fileSize = [&] { return QFileInfo(path).size(); };
    const auto rowsIn = [](Database& database) {
        auto rows = database.query("SELECT count(*) FROM account_data");
        // A count is never negative, so -1 cannot be mistaken for a result if the query gives no
        // row.
        return rows.next() ? rows.integer(0) : -1;
    };
    std::unique_ptr<Store> store = await(Store::open(path, storeKey));
    await(store->transact([](Database& database) { insertLargeRows(database, 0); }));
    // After the flush the first 8'000'000 bytes have to be in the main file, which gives the size
    // that the second half starts from.
    await(store->flush());
    const qint64 copied = fileSize();
    EXPECT_GT(copied, kLargeCommitRows * kLargeRowBytes);
    store.reset();

    const auto database = Database::open(path, Store::databaseKey(storeKey));
    // From here on a commit stays in the log until checkpoint() is called, and isCheckpointDue()
    // tells that there is enough to copy.
    database->deferCheckpoints();
    EXPECT_FALSE(database->isCheckpointDue());
    insertLargeRows(*database, kLargeCommitRows);
    EXPECT_TRUE(database->isCheckpointDue());
    // The main file has not grown although the commit is done, and the count after it finds 4'000
    // rows, as readers see the log as well.
    EXPECT_EQ(fileSize(), copied);
    EXPECT_EQ(rowsIn(*database), 2 * kLargeCommitRows);
    database->checkpoint();
    EXPECT_FALSE(database->isCheckpointDue());
    EXPECT_GT(fileSize(), copied + kLargeCommitRows * kLargeRowBytes);
}

TEST(Restore, ListsEveryRoomOfALongListOnce) {
    // Enough rooms for the store to read them with several connections side by side.
    constexpr int kRooms = 1'100;
    const auto idOf = [](int room) { return QString("!r%1:x").arg(room); };
    QByteArrayList joined;
    for (int room = 0; room < kRooms; ++room) {
        const QByteArray n = QByteArray::number(room);
        // The list's order is not the store's: the messages' times are shuffled.
        const QByteArray sent = QByteArray::number(2 + room * 389 % kRooms);
        // 389 and 1'100 share no factor, so the times all differ: room 1 gets 391, room 2 gets 780
        // and room 3 gets 69. With no ties, the order of the list is determined by the times
        // alone.
        joined.append('"' + idOf(room).toUtf8() +
                      R"(":{"state":{"events":[{"type":"m.room.name","state_key":"",)"
                      R"("sender":"@me:example.org","event_id":"$n)" +
                      n +
                      R"(","origin_server_ts":1,)"
                      R"("content":{"name":"Room )" +
                      n +
                      R"("}}]},"timeline":{"events":[{"type":"m.room.message",)"
                      R"("sender":"@me:example.org","event_id":"$m)" +
                      n + R"(","origin_server_ts":)" + sent +
                      ","
                      R"("content":{"msgtype":"m.text","body":"Message )" +
                      n + R"("}}]}})");
    }
    ScriptedHomeserver server;
    // Without a background sync, me.sync() is what fetches the one queued answer, and the list
    // does not change between the snapshot and the restart.
    MatrixUser me{server.user(), {.syncsInBackground = false}};
    server.queueSync(R"({"next_batch":"next","rooms":{"join":{)" + joined.join(',') + "}}}");
    me.sync();
    const auto listedIds = [&] {
        QStringList ids;
        for (const Room* room : me->rooms().all()) ids.append(room->id().toString());
        return ids;
    };
    const QStringList listedBefore = listedIds();

    server.goDown();
    me.restart();
    ASSERT_EQ(me->rooms().all().size(), kRooms);
    // They come a stretch at a time, and stand as they stood.
    EXPECT_EQ(listedIds(), listedBefore);
    // The list has exactly kRooms entries, and each of the kRooms ids is found here, so no room is
    // missing and none can be listed twice.
    for (int room = 0; room < kRooms; ++room) {
        const Room* restored = me->room(RoomId(idOf(room)));
        ASSERT_TRUE(restored) << room;
        EXPECT_EQ(restored->displayName(), QString("Room %1").arg(room));
        ASSERT_TRUE(restored->lastEvent()) << room;
        EXPECT_EQ(restored->lastEvent()->body(), QString("Message %1").arg(room));
    }
}

TEST(Sync, ALargeFirstSyncGivesEachRoomItsOwnStateAndLastEvent) {
    // Large enough to be read a batch of rooms at a time, whose text is released once it is written; each
    // room's state is made apart from the rest, and the rooms' events are read on several threads at once.
    constexpr int kRooms = 600;
    // With 1'000 bytes in each of 600 rooms, the padding alone makes the answer larger than
    // 600'000 bytes.
    const QByteArray padding(1'000, 'x');
    const auto idOf = [](int room) { return QString("!r%1:x").arg(room); };
    QByteArrayList joined;
    for (int room = 0; room < kRooms; ++room) {
        // A name and a member, which the room holds; a note, which it does not; and two messages.
        QByteArray json = R"("ID":{"state":{"events":[
            {"type":"m.room.name","state_key":"","sender":"@me:example.org","event_id":"$n#",
             "origin_server_ts":1,"content":{"name":"Room #"}},
            {"type":"m.room.member","state_key":"@p#:x","sender":"@p#:x","event_id":"$p#","origin_server_ts":1,
             "content":{"membership":"join","displayname":"P#"}},
            {"type":"org.example.note","state_key":"","sender":"@p#:x","event_id":"$s#","origin_server_ts":1,
             "content":{"room":#}}]},
          "timeline":{"events":[
            {"type":"m.room.message","sender":"@p#:x","event_id":"$f#","origin_server_ts":2,
             "content":{"msgtype":"m.text","body":"First #"}},
            {"type":"m.room.message","sender":"@p#:x","event_id":"$m#","origin_server_ts":3,
             "content":{"msgtype":"m.text","body":"Message # PADDING"}}]}})";
        // For room 7, ID becomes !r7:x, each # becomes 7 and PADDING becomes the run of x. Ids and
        // texts thus name their room, and content that ends up in the wrong one shows.
        joined.append(json.replace("ID", idOf(room).toUtf8())
                          .replace("#", QByteArray::number(room))
                          .replace("PADDING", padding));
    }
    ScriptedHomeserver server;
    // The text that has been released reads as lost pages would.
    const auto lose = [](QByteArrayView read) {
        // Zeroing the released bytes makes a late read visible: a view still pointing into the
        // answer would give null characters where the checks below expect a name or a message.
        std::fill_n(const_cast<char*>(read.data()), read.size(), '\0');
    };
    MatrixUser me{server.user(),
                  {.configure = [&](ClientConfig& config) { config.releaseReadText = lose; },
                   .syncsInBackground = false}};
    server.queueSync(R"({"next_batch":"next","rooms":{"join":{)" + joined.join(',') + "}}}");
    me.sync();

    // The same checks run on the live rooms and again on those read back from the store. An ASSERT
    // in here leaves the lambda and not the test.
    const auto expectRooms = [&] {
        ASSERT_EQ(me->rooms().all().size(), kRooms);
        for (int room = 0; room < kRooms; ++room) {
            const Room* got = me->room(RoomId(idOf(room)));
            ASSERT_TRUE(got) << room;
            EXPECT_EQ(got->displayName(), QString("Room %1").arg(room));
            // The user id differs from room to room, so state that had gone to a neighbour would
            // not be found under this key.
            const EventPtr member = got->state(event_type::kMember, QString("@p%1:x").arg(room));
            ASSERT_TRUE(member) << room;
            EXPECT_EQ(member->content["displayname"].toString(), QString("P%1").arg(room));
            ASSERT_TRUE(got->lastEvent()) << room;
            // The message at time 3 has to win over "First" at time 2, and the comparison covers
            // the whole padding, so a text cut short or partly zeroed fails.
            EXPECT_EQ(got->lastEvent()->body(),
                      QString("Message %1 ").arg(room) + QString::fromLatin1(padding));
        }
    };
    expectRooms();
    server.goDown();
    me.restart();
    expectRooms();
    // What the rooms do not hold in memory was stored with the right one, in its order.
    for (int room = 0; room < kRooms; room += 37) {
        Room* stored = me->room(RoomId(idOf(room)));
        // The note is not among the state held in memory, so load() has to come before it is read.
        // The step of 37 samples 17 rooms, from 0 to 592.
        await(stored->load());
        EXPECT_EQ(stored->stateContent(u"org.example.note")["room"].toInt(), room);
        const auto timeline = await(stored->openTimeline());
        ASSERT_EQ(timeline->events().size(), 2) << room;
        EXPECT_EQ(timeline->events().back()->body(), QString("First %1").arg(room));  // newest first
    }
}

TEST(Sync, HandsWhatALargeUpdateFreedBackToTheSystemOnceTheUpdateIsGone) {
    // The counter is atomic because the release may run on a pool thread. It is declared before
    // the user whose hook refers to it, so it is destroyed later.
    std::atomic<int> releases = 0;
    ScriptedHomeserver server;
    MatrixUser me{server.user(),
                  {.configure =
                       [&](ClientConfig& config) {
                           // The hook stands in for the release and has to call free() itself. It
                           // counts afterwards, so a count of 1 means that the update is already
                           // gone.
                           config.freeLargeUpdate = [&](const std::function<void()>& free) {
                               free();
                               ++releases;
                           };
                       },
                   .syncsInBackground = false}};
    const auto syncOfRooms = [&](int rooms) {
        QByteArrayList joined;
        for (int room = 0; room < rooms; ++room) joined.append("\"!r" + QByteArray::number(room) + ":x\":{}");
        server.queueSync(R"({"next_batch":"n)" + QByteArray::number(rooms) + R"(","rooms":{"join":{)" +
                         joined.join(',') + "}}}");
        me.sync();
    };
    // Small ones are freed where they are let go of, and what they leave is not worth a search.
    syncOfRooms(20);
    // Waiting for the pool first gives a release that is still under way the chance to be counted,
    // so that 0 means none and not merely none yet.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(releases, 0);

    // One room more than before crosses the limit: 20 rooms release nothing and 21 release once.
    // The second wait for the pool would bring out a surplus release.
    syncOfRooms(21);
    EXPECT_TRUE(eventually([&] { return releases == 1; }));
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(releases, 1);
}

TEST(Sync, AsksForTheNextLongPollWhileTheUpdateBeforeItIsHandedOn) {
    ScriptedHomeserver server;
    MatrixUser me{server.user()};
    // The first long poll has to be open before the answer is queued, so that the update arrives
    // through the background loop.
    ASSERT_TRUE(eventually([&] { return me->sync().status().phase == SyncPhase::waitingForResponse; }));
    const auto asked = [&](const QString& since) {
        return std::ranges::any_of(server.requests("GET", "/sync"), [&](const ServedRequest& request) {
            return request.query("since") == since;
        });
    };
    // Empty means that no room change has been handed on yet, false that it was but the next poll
    // did not come in time.
    std::optional<bool> askedWhileHandingOn;
    const QObject listener;
    // The handler stays inside roomChanged for up to 5 seconds. The request for "second" can be
    // seen there only if it is sent before the handing on has ended. The listener is declared
    // last, so the connection ends before the variables that it refers to.
    QObject::connect(&me->rooms(), &Rooms::roomChanged, &listener, [&] {
        if (!askedWhileHandingOn) askedWhileHandingOn = eventually([&] { return asked("second"); }, 5s);
    });
    server.queueSync(R"({"next_batch":"second","rooms":{"join":{"!r:x":{}}}})");
    ASSERT_TRUE(eventually([&] { return askedWhileHandingOn.has_value(); }));
    EXPECT_TRUE(*askedWhileHandingOn);

    // The answer to the poll asked ahead is taken as any other.
    server.queueSync(
        R"({"next_batch":"third","rooms":{"join":{"!r:x":{"timeline":{"events":[{"type":"m.room.message",
        "sender":"@bob:x","origin_server_ts":1,"event_id":"$m","content":{"msgtype":"m.text","body":"hi"}}]}}}}})");
    // lastEvent() is tested first because it is null until the message arrives. A request for
    // "third" shows that the loop goes on from the answer to the poll sent ahead.
    ASSERT_TRUE(eventually([&] { return me.room("!r:x").lastEvent() && asked("third"); }));
    EXPECT_EQ(me.room("!r:x").lastEvent()->body(), "hi");
    EXPECT_NE(me->sync().status().phase, SyncPhase::error);
}

TEST_F(Session, AnotherStoreKeyOpensNothingAndDestroysNothing) {
    alice.stop();
    SystemClock clock;
    ClientConfig config = alice.config();
    config.storeKey = secureRandomBytes(32);
    EXPECT_THROW(await(Client::open(config, clock)), StoreError);

    // With a wrong key openToRestore still gives a client, and the failure comes from restore().
    // It is let go of before the same database is opened again.
    auto thief = await(Client::openToRestore(withoutKey(config), keyOf(config), clock));
    EXPECT_THROW(await(thief->restore()), StoreError);
    thief.reset();
    // Two failures of the key itself: a task that fails passes its error on to whoever opens the
    // store, and an empty key is refused with a StoreError.
    const auto unreadable = std::make_exception_ptr(Error("The keyring is locked"));
    EXPECT_THROW(await(Client::openToRestore(withoutKey(config), keyOf(config, unreadable), clock)), Error);
    EXPECT_THROW(await(Client::openToRestore(withoutKey(config), keyOf(withoutKey(config)), clock)),
                 StoreError);

    // Here the key comes after the opening has begun, so the opening has to wait for it. That the
    // restore then succeeds also proves that the failed attempts above left the data intact.
    const Completer<QByteArray> key;
    auto opening = Client::openToRestore(withoutKey(alice.config()), key.task(), clock);
    key.complete(alice.config().storeKey);
    const auto restored = await(std::move(opening));
    await(restored->restore());
    EXPECT_TRUE(restored->isLoggedIn());
    EXPECT_EQ(restored->userId(), alice.id());
}

TEST_F(Session, LogoutForgetsEverythingButOnlyOnceTheServerKnows) {
    bob.sendText(roomId, "a private matter");
    await(alice->media().upload("cached", "a.txt"));
    alice.sync();
    const auto timeline = await(room().openTimeline());
    // The copy carries the client's own token, which makes it possible to ask the server about
    // that token after the client has dropped it.
    RawUser device = alice.raw;
    device.accessToken = alice->api().accessToken();

    // The server is made to fail once. The client must stay logged in then, since forgetting the
    // token would leave a session open on the server that it could no longer end.
    proxy.once("POST", "/logout", script::matrixError(502, "M_UNKNOWN"));
    EXPECT_THROW(await(alice->auth().logout()), MatrixError);
    EXPECT_TRUE(alice->isLoggedIn());

    const Recorder states(alice.client(), &Client::loginStateChanged);
    await(alice->auth().logout());
    EXPECT_THAT(states.values, ElementsAre(LoginState::loggedOut));
    EXPECT_EQ(device.tryRequest("GET", "v3/account/whoami").status, 401);
    EXPECT_THAT(alice->rooms().all(), IsEmpty());
    // The test still holds this timeline from before the logout. It stays usable as an object but
    // has nothing more to load.
    EXPECT_FALSE(timeline->canLoadMore());
    EXPECT_FALSE(storedBytes(alice.config()).contains("a private matter"));
    EXPECT_TRUE(QDir(alice.config().mediaFolder).isEmpty());

    // The client object is used again for another user, with the same store and folders.
    await(alice->auth().loginWithPassword(bob.name, bob.password));
    EXPECT_EQ(room().permissions().level(), 0) << "the same client now is Bob's";
}

TEST_F(Session, EndsWhenAnotherDeviceRemovesIt) {
    // The request goes out with the token of alice's other device, so the client has no part in it
    // and learns of its removal from the server's answer to its own sync.
    alice.raw.request("DELETE", "v3/devices/" + alice->deviceId(),
                      Json::object({{"auth", passwordAuth(alice.id(), alice.raw.password, {})}}));
    bob.sendText(roomId, "wakes the long poll");
    ASSERT_TRUE(eventually([&] { return alice->loginState() == LoginState::loggedOut; }));
    // The restart shows that the end of the session reached the disk: not even the user id is
    // left.
    alice.restart();
    EXPECT_TRUE(alice->userId().isEmpty());
}

TEST_F(Session, ASoftLogoutKeepsTheDeviceAndItsStore) {
    const QString device = alice->deviceId();
    // The proxy makes up this one answer, and the homeserver never ended the session. Any request
    // that is told so has to suspend the client, not just a sync.
    proxy.once("GET", "/devices",
               script::json(Json::object({{"errcode", "M_UNKNOWN_TOKEN"}, {"soft_logout", true}}), 401));
    EXPECT_THROW(await(alice->account().devices()), MatrixError);
    ASSERT_TRUE(eventually([&] { return alice->loginState() == LoginState::softLoggedOut; }));

    alice.restart();
    EXPECT_EQ(alice->loginState(), LoginState::softLoggedOut);
    // Clearing the list makes the first /sync found below the first one after the new login. Its
    // since must not be empty: the client goes on from its stored position instead of starting
    // afresh.
    proxy.clearRequests();
    await(alice->auth().loginWithPassword(alice.raw.name, alice.raw.password));
    EXPECT_EQ(alice->deviceId(), device);
    bob.sendText(roomId, "welcome back");
    ASSERT_TRUE(eventually([&] { return room().lastEvent()->body() == u"welcome back"; }));
    EXPECT_FALSE(proxy.requests("GET", "/sync").first().query("since").isEmpty());
}

TEST_F(Session, ASyncBeingStoredAtASoftLogoutStillReachesTheRooms) {
    // The store's worker waits from the moment that the message is on its way until the session is suspended.
    std::promise<void> gate;
    // It has a value once the blocking transaction is queued, so it also tells the test that the
    // store is being held.
    std::optional<Task<>> held;
    proxy.on("GET", "/sync", script::rewriteAnswer([&](Json& answer) {
                 // Testing held first keeps this to one transaction; get_future() may be called
                 // just once on a promise and throws the second time.
                 if (held || !answer.serialize().contains("stored meanwhile")) return;
                 // The answer has not reached the client yet, so this transaction is queued ahead
                 // of the one that will store the sync. The future is shared so that the lambda
                 // can be copied.
                 held = alice->store().transact(
                     [opened = gate.get_future().share()](Database&) { opened.wait(); });
             }));
    bob.sendText(roomId, "stored meanwhile");
    // The phase stays at processing because the store is held. Should this assertion end the test,
    // the destruction of gate makes the future ready, so the worker does not wait for ever.
    ASSERT_TRUE(eventually([&] { return held && alice->sync().status().phase == SyncPhase::processing; }));
    proxy.once("GET", "/devices",
               script::json(Json::object({{"errcode", "M_UNKNOWN_TOKEN"}, {"soft_logout", true}}), 401));
    EXPECT_THROW(await(alice->account().devices()), MatrixError);
    ASSERT_TRUE(eventually([&] { return alice->loginState() == LoginState::softLoggedOut; }));

    // The gate opens only after the soft logout is in effect, so the sync is sure to be stored
    // after it.
    gate.set_value();
    await(std::move(*held));
    EXPECT_TRUE(eventually([&] { return room().lastEvent()->body() == u"stored meanwhile"; }));
}

TEST_F(Session, ASyncIsAnnouncedEvenWhenItsMessagesToTheDeviceCannotBeForgotten) {
    // A temporary trigger lives on the connection that made it and is never written to the file.
    // It makes each delete from the inbox fail, while the inserts for new messages go through.
    await(alice->store().transact([](Database& database) {
        database.execute(
            "CREATE TEMP TRIGGER full_disk BEFORE DELETE ON to_device_inbox "
            "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    }));
    const Recorder messages(alice->sync(), &SyncLoop::timelineEvent);
    const Recorder direct(alice->sync(), &SyncLoop::toDeviceEvent);
    bob.sendToDevice(alice.raw.id, alice->deviceId(), "org.example.ping", Json::object({{"n", 7}}));
    // The first sync must have delivered the message, and failed to forget it, before the text
    // brings about a second one.
    ASSERT_TRUE(eventually([&] { return !direct.values.isEmpty(); }));
    bob.sendText(roomId, "announced");
    EXPECT_TRUE(eventually([&] {
        return std::ranges::any_of(messages.values,
                                   [](const EventPtr& event) { return event->body() == u"announced"; });
    }));
    // Not forgotten, the message is handed on again.
    EXPECT_GE(direct.values.size(), 2);
}

TEST_F(Session, AbortStopsTheLongPollAndOneShotsGoOn) {
    ASSERT_TRUE(eventually([&] { return alice->sync().status().phase == SyncPhase::waitingForResponse; }));
    const Recorder statuses(alice->sync(), &SyncLoop::statusChanged);
    const Recorder messages(alice->sync(), &SyncLoop::timelineEvent);
    const Recorder states(alice->sync(), &SyncLoop::stateEvent);
    const Recorder direct(alice->sync(), &SyncLoop::toDeviceEvent);
    const Recorder updates(alice->sync(), &SyncLoop::updated);
    await(alice->sync().abort(), 10s);
    EXPECT_NE(alice->sync().status().phase, SyncPhase::error);

    const QString topic = alice.raw.setState(roomId, "m.room.topic", Json::object({{"topic", "t"}}));
    bob.sendToDevice(alice.raw.id, alice->deviceId(), "org.example.ping", Json::object({{"n", 7}}));
    EXPECT_THAT(messages.values, IsEmpty());
    // Statuses of the background loop and of the abort lie before this index, so the list below
    // belongs to the single sync alone.
    const qsizetype before = statuses.values.size();
    alice->sync().setPresence(PresenceState::offline);
    alice.sync();

    QList<SyncPhase> phases;
    for (const SyncStatus& status : statuses.values.mid(before)) {
        // Reports of progress within a phase vary in number, so they are left out to get a
        // sequence that can be compared exactly.
        if (!status.progress) phases.append(status.phase);
    }
    EXPECT_THAT(phases, ElementsAre(SyncPhase::waitingForResponse, SyncPhase::processing,
                                    SyncPhase::cleaningUp, SyncPhase::finished));
    EXPECT_EQ(proxy.requests("GET", "/sync").last().query("set_presence"), "offline");
    EXPECT_EQ(messages.values.last()->id, EventId(topic));
    EXPECT_EQ(states.values.last()->id, EventId(topic));
    EXPECT_TRUE(updates.values.last()->room(RoomId(roomId)));
    // Exactly one: the message was sent after the abort, and the single sync hands it on once.
    ASSERT_EQ(direct.values.size(), 1);
    EXPECT_EQ(direct.values[0].content["n"].toInt(), 7);
    EXPECT_FALSE(direct.values[0].encryption);
}

TEST(InteractiveAuthentication, AsksAgainAfterAWrongPasswordAndCanBeCancelled) {
    const MatrixUser alice;
    const auto deleteDevice = [&](QString id) {
        // run() calls the function without authentication first and then with what the user has
        // supplied. The id is captured by value because these calls can come after deleteDevice
        // has returned.
        return alice->interactiveAuth().run([&, id](std::optional<Json> auth) {
            return alice->api().remove(Path("v3/devices/{}", id),
                                       auth ? Json::object({{"auth", *auth}}) : Json::object());
        });
    };
    // No recorder is connected yet, so nobody could answer the request, and the call fails instead
    // of waiting.
    EXPECT_THROW(await(deleteDevice(alice.raw.deviceId)), Error) << "nobody listens";

    Recorder requests(alice->interactiveAuth(), &InteractiveAuth::requested);
    const auto nextRequest = [&] {
        EXPECT_TRUE(eventually([&] { return !requests.values.isEmpty(); }));
        // Taking the request out of the list makes the next call wait for a new signal instead of
        // finding the old one.
        return requests.values.takeFirst();
    };
    auto cancelled = deleteDevice(alice.raw.deviceId);
    nextRequest()->cancel("Not now.");
    EXPECT_EQ(failureOf<Error>(std::move(cancelled)).message(), "Not now.");

    auto call = deleteDevice(alice.raw.deviceId);
    const auto request = nextRequest();
    EXPECT_THAT(request->nextStages(), TextsAre("m.login.password"));
    // A wrong password does not make complete() throw. The same request object is announced again
    // and waits for the user, while the original call stays pending.
    await(request->complete(passwordAuth(alice.id(), "wrong", request->session())));
    EXPECT_EQ(nextRequest(), request);
    EXPECT_EQ(request->state(), UiaRequest::State::waitingForUser);
    await(request->complete(passwordAuth(alice.id(), alice.raw.password, request->session())));
    await(std::move(call));
    // The client's own device is left, so the call that was finally confirmed did remove the other
    // one.
    EXPECT_EQ(await(alice->account().devices()).size(), 1);
}

TEST(OwnAccount, ManagesDevicesPushersAndItsPassword) {
    const MatrixUser alice;
    Account& account = alice->account();
    const auto confirmed = [&](const QString& password) { return passwordAuth(alice.id(), password, {}); };

    await(account.renameDevice(alice->deviceId(), "Desk"));
    EXPECT_THAT(await(account.devices()),
                testing::Contains(testing::Field(&Device::displayName, QString("Desk"))));
    // Now there are three devices: the raw login, the client and this one. Two are deleted below,
    // which leaves the client's own.
    const RawUser third = alice.raw.loginAgain();
    // Without a password the server answers with a challenge and deletes nothing, so the same
    // device can be deleted in the next call.
    EXPECT_TRUE(failureOf<MatrixError>(account.deleteDevice(third.deviceId)).needsAuthentication());
    await(account.deleteDevice(third.deviceId, confirmed(alice.raw.password)));
    await(account.deleteDevices({alice.raw.deviceId}, confirmed(alice.raw.password)));
    EXPECT_EQ(await(account.devices()).size(), 1);

    const Pusher pusher{"org.example",
                        alice.raw.name,
                        "http",
                        "App",
                        "Desk",
                        "en",
                        Json::object({{"url", "http://127.0.0.1:1/_matrix/push/v1/notify"}})};
    await(account.setPusher(pusher));
    EXPECT_THAT(await(account.pushers()), ElementsAre(pusher));
    await(account.deletePusher(pusher));
    EXPECT_THAT(await(account.pushers()), IsEmpty());

    EXPECT_EQ(await(account.openIdToken())["matrix_server_name"].toString(), "localhost");

    await(account.changePassword("new secret", Account::OtherDevices::keep, confirmed(alice.raw.password)));
    // The new password has to confirm this, as the old one stopped being valid a line earlier.
    // Deactivating also ends the client's session.
    await(account.deactivate(Account::Messages::erase, confirmed("new secret")));
    EXPECT_EQ(alice->loginState(), LoginState::loggedOut);
}

TEST(People, SeeEachOthersProfileAndPresence) {
    const MatrixUser alice;
    const MatrixUser bob;
    // Presence is passed on between users who share a room, so the two are brought together before
    // it is observed.
    bob.raw.join(alice.raw.createRoom(Json::object({{"preset", "public_chat"}})));

    const Profile profile{alice.id(), uniqueName("Alice"), QUrl("mxc://localhost/face")};
    await(alice->account().setDisplayName(profile.displayName));
    await(alice->account().setAvatar(profile.avatarUrl));
    EXPECT_EQ(await(bob->users().profile(alice.id())), profile);
    // The user directory can lag behind a change of profile, so the search is repeated until it
    // gives the new name and avatar.
    EXPECT_TRUE(eventually([&] { return await(bob->users().search(alice.raw.name, 10)).contains(profile); }));

    const Recorder presences(bob->users(), &Users::presenceChanged);
    await(alice->users().setOwnPresence(PresenceState::online, "at my desk"));
    ASSERT_TRUE(eventually([&] {
        return std::ranges::count(presences.values, QString("at my desk"), &Presence::statusMessage) > 0;
    }));
    EXPECT_EQ(await(bob->users().presence(alice.id())).state, PresenceState::online);
    // A user whom the server does not know is reported as offline and not as an error.
    EXPECT_EQ(await(bob->users().presence(UserId("@nobody:localhost"))).state, PresenceState::offline);
}

}  // namespace
}  // namespace ostrel::matrix
