/*
 * Puts a scripted proxy between a client and its homeserver, lets the proxy lose, cut, delay or
 * replace answers, and checks that messages, syncs and stored data still come out whole and in
 * order. The first group of tests runs the client in this process on fake clocks, so a pause
 * passes only when a test advances the right clock. The second runs it as a separate program on
 * the same database and kills it, so the fixture's own client has to be stopped first. Most checks
 * compare what the timeline shows with what the server holds, and the outbox's echoes tell what is
 * still unsent or failed.
 */
#include <numeric>
#include <random>

#include "base/files.h"
#include "matrix/matrix_test.h"
#include "matrix/store/store.h"
#include "support/fake_clock.h"

namespace ostrel::matrix {
namespace {

const Answer kBadGateway{.status = 502, .body = "<html>Bad Gateway</html>"};
// Sets no status, so what gives it away is a body that is not the JSON a Matrix client expects.
const Answer kCaptivePortal{.body = "<html>Please log in to the hotel's network</html>"};

// Gives the wait in the JSON body, in milliseconds: `rateLimit(20'000)` asks for 20 seconds. The
// `Retry-After` header, which a test below uses instead, counts in whole seconds.
Answer rateLimit(int milliseconds) {
    return Answer::json(Json::object({{"errcode", "M_LIMIT_EXCEEDED"}, {"retry_after_ms", milliseconds}}),
                        429);
}

/// Lets the upstream act, and passes on only half of its answer.
void cutInHalf(Exchange& exchange) {
    // The callback gets the upstream's answer in place of the client, so the request has already
    // taken effect when the client sees a broken reply. A body of 40 bytes is cut at 20.
    exchange.forward([&exchange](Answer answer) { script::cut(answer, answer.body.size() / 2)(exchange); });
}

/// Lets the upstream act, and never answers.
void swallowAnswer(Exchange& exchange) {
    // The callback drops the answer, so only the client's own time-out can end the request.
    exchange.forward([](Answer) {});
}

// Gives each request a head time-out of one minute, whatever the caller had set. The tests that
// advance `networkClock` by two minutes rely on this to end a stalled request.
class ImpatientConnection final : public HttpClient {
public:
    explicit ImpatientConnection(Clock& clock) : _network(clock) {}

    Task<HttpResponse> send(HttpRequest request) override {
        request.headTimeout = 1min;
        return _network.send(std::move(request));
    }

private:
    NetworkHttpClient _network;
};

/// The client's pauses and its time-outs run on two clocks, so that hurrying one does not trip the other.
struct FakeClocks {
    FakeClock clock{QDateTime::currentDateTime()};
    FakeClock networkClock;

    // The connections refer to `networkClock` and the client to `clock`, so this object must
    // outlive the client made from these options.
    MatrixUser::Options options() {
        const auto connect = [this] { return std::make_unique<ImpatientConnection>(networkClock); };
        return {.configure = [connect](ClientConfig& config) { config.makeHttpClient = connect; },
                .clock = &clock,
                .syncsInBackground = false};
    }
};

// `FakeClocks` has to stay the first base: `InRoom`'s constructor already makes a client with
// these options and syncs it, and bases are destroyed in reverse, so the clocks also go last.
class Faults : protected FakeClocks, public InRoom {
protected:
    Faults() : InRoom(options()) {}

    /// Skips the client's pauses until `condition` holds.
    [[nodiscard]] bool hurryUntil(const std::function<bool()>& condition) {
        // Each poll that finds the condition unmet moves the client's clock by half a second, so a
        // pause of 20 seconds takes about 40 polls. `networkClock` stands still, so no request
        // times out meanwhile.
        return eventually([&] {
            if (condition()) return true;
            clock.advance(500ms);
            return false;
        });
    }

    // For tasks that pause between attempts: a plain `await` does not move the fake clock, so such
    // a pause would not end.
    template <typename T>
    T hurry(Task<T> task) {
        EXPECT_TRUE(hurryUntil([&] { return task.isFinished(); }));
        return std::move(task).result();
    }

    // The body doubles as the transaction ID, which ends the request's path. That lets a proxy
    // rule pick out one message, and `retry` and `discard` name it. Bodies must therefore differ
    // within a test.
    Task<SendResult> send(const QString& body) {
        return room().outbox().sendMessage(textContent(body), {.transactionId = body});
    }
};

TEST_F(Faults, EveryMessageArrivesOnceAndInOrder) {
    const auto timeline = await(room().openTimeline());
    const TimelineMirror mirror(*timeline);
    const QList<std::pair<QString, Handler>> faults = {
        {"dropped", script::dropAnswer()},        {"cut", cutInHalf},
        {"gateway", script::answer(kBadGateway)}, {"portal", script::answer(kCaptivePortal)},
        {"empty", script::json(Json::object())},  {"limited", script::answer(rateLimit(100))}};
    QStringList typed;
    QList<Task<SendResult>> results;
    for (const auto& [name, fault] : faults) {
        // The rule matches the one message whose ID is `name` and is used up by its first attempt,
        // so the second attempt gets through.
        proxy.once("PUT", "/send/.*/" + name, fault);
        typed.append(name);
        results.append(send(name));
    }
    for (auto& result : results) EXPECT_TRUE(hurry(std::move(result)));

    // The six messages before are done by now, so the plain path can only catch this one.
    proxy.once("PUT", "/send/", swallowAnswer);
    typed.append("stalled");
    auto stalled = send("stalled");
    // The message must have reached the server before the time-out strikes. Otherwise the test
    // would not show that sending it again adds no second copy.
    ASSERT_TRUE(eventually([&] { return serverBodies(bob, roomId) == typed; }));
    // Passes the one-minute head time-out. The pause before the next attempt runs on the other
    // clock, which `hurry` moves.
    networkClock.advance(2min);
    EXPECT_TRUE(hurry(std::move(stalled)));

    alice.sync();
    EXPECT_EQ(serverBodies(bob, roomId), typed);
    EXPECT_EQ(bodies(*timeline), typed);
    // Seven messages with one failed and one good attempt each make 14 requests, yet the server
    // lists each body once: a repeat under the same transaction ID creates no new event.
    EXPECT_EQ(proxy.count("PUT", "/send/"), 2 * typed.size());
    EXPECT_THAT(room().outbox().echoes(), IsEmpty());
}

TEST_F(Faults, ARateLimitIsWaitedOut) {
    // The same 20 seconds in both forms, first in the body and then in the header.
    for (const Answer& limit :
         {rateLimit(20'000), Answer{.status = 429, .headers = {{"Retry-After", "20"}}}}) {
        QList<Duration> attempts;
        proxy.on("PUT", "/send/", [&](Exchange& exchange) {
            attempts.append(clock.elapsed());
            // The proxy answers the first attempt itself, so the server sees only the second.
            attempts.size() == 1 ? exchange.answer(limit) : exchange.forward();
        });
        EXPECT_TRUE(hurry(send(newTransactionId())));
        ASSERT_EQ(attempts.size(), 2);
        // Both times are read from the clock that `hurry` advances, so the 20 seconds are the
        // client's and not real ones.
        EXPECT_GE(attempts[1] - attempts[0], 20s);
    }
}

TEST_F(Faults, AnOutageLeavesMessagesFailedToBeRetriedOrDiscardedAfterARestart) {
    const EventId target(bob.sendText(roomId, "hello"));
    proxy.on("*", "/send/|/upload", script::answer(kBadGateway));
    const Duration start = clock.elapsed();
    auto first = send("kept");
    auto second = send("dropped");
    auto reaction = room().outbox().react(target, "x");
    auto file =
        room().outbox().sendFile({.name = "notes.txt", .bytes = "contents"}, {.transactionId = "file"});
    // All four were queued before the first is waited for, so the later ones stand behind it while
    // its attempts fail. An empty result means that the client gave up without an exception.
    for (auto* result : {&first, &second, &reaction, &file})
        EXPECT_EQ(hurry(std::move(*result)), std::nullopt);
    EXPECT_GE(clock.elapsed() - start, 60s);
    // The time that the second message spent waiting behind the first counts as its own, so a
    // single failed attempt is enough to give it up.
    EXPECT_EQ(proxy.count("PUT", "/dropped"), 1)
        << "what waits behind a failure does not start its minute anew";

    alice.restart();
    proxy.clearRules();
    // Opened after the restart, so that what it shows comes from the store. Bob's "hello" is
    // missing because no sync has fetched it yet.
    const auto timeline = await(room().openTimeline());
    EXPECT_THAT(bodies(*timeline), TextsAre("kept", "dropped", "notes.txt"));
    // Four things failed but three are kept: the reaction leaves no echo behind.
    EXPECT_THAT(
        room().outbox().echoes(),
        testing::AllOf(testing::SizeIs(3),
                       testing::Each(testing::Pointee(testing::Field(&Event::status, SendStatus::failed)))));

    await(room().outbox().discard("dropped"));
    EXPECT_TRUE(await(room().outbox().retry("kept")));
    EXPECT_TRUE(await(room().outbox().retry("file")));
    // The file was handed over before the restart, so its bytes must have come back from the
    // store.
    EXPECT_EQ(proxy.requests("POST", "/upload").last().body, "contents");
    alice.sync();
    // The sync puts "hello" first, in the server's order, although the client learned of it last.
    EXPECT_THAT(bodies(*timeline), TextsAre("hello", "kept", "notes.txt"));
    // A second restart shows that the sent and the discarded echoes have left the store too, not
    // just the memory.
    alice.restart();
    EXPECT_THAT(room().outbox().echoes(), IsEmpty());
}

TEST_F(Faults, AMessageThatWasGivenUpButHadArrivedIsHealedByTheSync) {
    const auto timeline = await(room().openTimeline());
    proxy.on("PUT", "/send/", script::answer(kBadGateway));
    // Takes the first attempt: the message reaches the server but its answer is lost. Each later
    // attempt meets the standing 502, so the client gives up on a message that the server has.
    proxy.once("PUT", "/send/", script::dropAnswer());
    EXPECT_EQ(hurry(send("unsure")), std::nullopt);
    alice.sync();
    // One entry and not two: the synced event takes the place of the failed echo.
    EXPECT_THAT(bodies(*timeline), TextsAre("unsure"));
    EXPECT_EQ(timeline->events().first()->status, SendStatus::synced);
}

TEST_F(Faults, ARefusalIsThrownAndHoldsNothingUp) {
    const auto timeline = await(room().openTimeline());
    const EventId original = await(send("original")).value();
    // 70,000 characters exceed the 65,536 bytes that Matrix allows an event, so the server refuses
    // this for good and trying again would be no use.
    auto huge = room().outbox().sendMessage(textContent(QString(70'000, u'x')), {{.edits = original}});
    // A plain `await` suffices, which shows that the queue moves on without any pause on the
    // client's clock.
    EXPECT_TRUE(await(send("next")));
    EXPECT_EQ(failureOf<MatrixError>(std::move(huge)).code(), "M_TOO_LARGE");
    // The refused edit stays attached to the event that it was meant to change.
    EXPECT_TRUE(timeline->failedEdit(*timeline->find(original)));
}

TEST_F(Faults, ARestartResumesARecentMessageButNotAStaleOne) {
    proxy.on("PUT", "/send/", script::stall());
    send("stale").detach();
    // At the restart, "stale" is a day old and "recent" is new, as the client reads its time from
    // the same fake clock before and after.
    clock.setNow(clock.now().addDays(1));
    send("recent").detach();
    // Stopping comes before the rules are cleared; otherwise the running client could still
    // deliver "stale".
    alice.stop();
    proxy.clearRules();
    alice.restart();
    EXPECT_TRUE(eventually([&] { return serverBodies(bob, roomId) == QStringList{"recent"}; }));
    EXPECT_EQ(room().outbox().echoes().first()->status, SendStatus::failed);
}

TEST_F(Faults, SyncAndPagingLoseNothingToABrokenNetwork) {
    const auto timeline = await(room().openTimeline());
    const TimelineMirror mirror(*timeline);
    const QList<Handler> faults = {script::dropAnswer(),           cutInHalf,
                                   script::answer(kBadGateway),    script::answer(kCaptivePortal),
                                   script::answer(rateLimit(100)), script::json(Json::object())};
    // Each round brings four messages while a sync carries at most two, so gaps arise that only
    // paging can fill.
    proxy.on("GET", "/sync", [](Exchange& exchange) {
        limitSyncs(exchange, 2);
        exchange.forward();
    });
    for (const Handler& fault : faults) {
        for (int i = 0; i < 4; ++i) bob.sendText(roomId, newTransactionId());
        proxy.once("GET", "/sync", fault);
        EXPECT_THROW(alice.sync(), Error);
        // The error must count as transient.
        EXPECT_TRUE(isTransient(alice->sync().status().error));
        alice.sync();
        // Only this one page fails. Its gap stays open until `loadAll` at the end, which has to
        // find everything that was skipped.
        proxy.once("GET", "/messages", fault);
        EXPECT_THROW(await(timeline->loadMore()), Error);
    }

    bob.sendText(roomId, "last");
    proxy.clearRequests();
    // This answer never completes, so its token must not be taken up, or the next sync would ask
    // from "never".
    proxy.once("GET", "/sync", script::stallBody({.body = R"({"next_batch": "never"})"}, 5));
    alice->sync().setBackgroundSync(true);
    // The request must be under way before the network clock jumps, or there would be nothing to
    // time out. The count starts at zero because the requests were cleared above.
    ASSERT_TRUE(eventually([&] { return proxy.count("GET", "/sync") == 1; }));
    networkClock.advance(2min);
    // Now the client's clock has to move as well, for the pause before the background loop tries
    // again.
    ASSERT_TRUE(hurryUntil([&] { return room().lastEvent()->body() == u"last"; }));

    loadAll(*timeline);
    EXPECT_EQ(bodies(*timeline), serverBodies(bob, roomId));
}

TEST_F(Faults, AFullDiskIsReportedAndDoesNotAdvanceTheToken) {
    const auto timeline = await(room().openTimeline());
    const QString large(30'000, u'x');
    // SQLite does not lower this limit below the current size, so the existing pages stay usable
    // but the file can no longer grow. The long bodies need new pages and fail.
    await(alice->store().transact([](Database& database) { database.execute("PRAGMA max_page_count = 1"); }));
    bob.sendText(roomId, large);

    EXPECT_THAT(failureOf<StoreError>(alice->sync().syncOnce()).what(), testing::HasSubstr("full"));
    EXPECT_EQ(alice->sync().status().phase, SyncPhase::error);
    EXPECT_THAT(bodies(*timeline), IsEmpty());
    EXPECT_THROW(await(room().outbox().sendMessage(textContent(large + "!"), {.transactionId = "t"})),
                 StoreError);
    // The message could not be stored, yet it stays visible as failed, so that it can be retried
    // below.
    EXPECT_EQ(timeline->events().first()->status, SendStatus::failed);

    await(alice->store().transact(
        [](Database& database) { database.execute("PRAGMA max_page_count = 100000"); }));
    alice.sync();
    const QList<ServedRequest> syncs = proxy.requests("GET", "/sync").last(2);
    // The failed sync and the one after it ask from the same token. Had the token moved, Bob's
    // message would have been skipped for good.
    EXPECT_EQ(syncs[0].query("since"), syncs[1].query("since"));
    await(room().outbox().retry("t"));
    alice.sync();
    // Compared inside `EXPECT_TRUE`, so a failure does not print 60,000 characters.
    EXPECT_TRUE(bodies(*timeline) == (QStringList{large, large + "!"}));
}

/// Made before the fixture that uses it.
struct OwnHomeserver {
    const PrivateHomeserver homeserver;
};

/// Each round asks the server several times, and a shared one, busy with the other tests, answers slowly.
class Crashes : private OwnHomeserver, public InRoom {
protected:
    // Uses `homeserver`, which exists by now because its struct is the first base.
    Crashes() : InRoom({.syncsInBackground = false}, homeserver.url()) {}

    static constexpr int kKills = 50;

    // Gives 0 to `below` - 1, so `random(4)` is 0, 1, 2 or 3. `below` must be at least 1.
    int random(int below) { return std::uniform_int_distribution(0, below - 1)(_random); }

    /// Runs the client in a process of its own and kills that: in turn while it stores a sync, and at any
    /// moment.
    void runAndKill(int round) {
        QProcess subject;
        QByteArray output;
        // Output arrives through this signal, which is delivered while `eventually` waits.
        QObject::connect(&subject, &QProcess::readyReadStandardOutput,
                         [&] { output += subject.readAllStandardOutput(); });
        subject.start(QCoreApplication::applicationDirPath() + "/matrix_crash_subject",
                      {alice.config().databasePath, QString::fromLatin1(alice.config().storeKey.toHex()),
                       roomId, QString("alice %1 a").arg(round), QString("alice %1 b").arg(round)});
        // Even rounds wait until the subject says that it is storing, odd ones only until it is
        // ready.
        const bool whileStoring = round % 2 == 0;
        ASSERT_TRUE(eventually([&] { return output.contains(whileStoring ? "storing" : "ready"); }))
            << subject.readAllStandardError().toStdString();
        if (whileStoring) {
            // At most 2,999 microseconds, so that the kill lands close to the write. The other
            // branch waits with a condition that never holds, which lets signals be handled
            // meanwhile.
            QThread::usleep(random(3000));
        } else {
            (void)eventually([] { return false; }, Duration(random(250)));
        }
        // A subject that had ended by itself would make this round prove nothing.
        ASSERT_EQ(subject.state(), QProcess::Running) << subject.readAllStandardError().toStdString();
        subject.kill();
        ASSERT_TRUE(subject.waitForFinished());

        for (const QString& line : QString::fromUtf8(output).split(u'\n')) {
            // "typed " has six characters, so "typed alice 3 a" leaves "alice 3 a".
            if (line.startsWith(u"typed ")) typed.append(line.sliced(6));
        }
    }

    // What the subjects reported as typed, over all rounds and in order.
    QStringList typed;

private:
    std::mt19937 _random{std::random_device()()};
};

TEST_F(Crashes, LoseAndDoubleNothing) {
    // The subject opens the same database, so the fixture's client must let go of it first.
    alice.stop();
    proxy.on("*", "/sync|/send/|/messages", [this](Exchange& exchange) {
        limitSyncs(exchange, 3);
        // Three of the 20 equally likely values cause a fault, so about 15 in 100 requests fail on
        // top of the kills.
        switch (random(20)) {
            case 0: return script::dropAnswer()(exchange);
            case 1: return cutInHalf(exchange);
            case 2: return exchange.answer(kBadGateway);
            default: return exchange.forward();
        }
    });
    for (int round = 0; round < kKills; ++round) {
        // Sends none to three messages. Round and index make each body unique, so a body found
        // twice later means that a message was doubled.
        for (int i = random(4); i > 0; --i) bob.sendText(roomId, QString("bob %1 %2").arg(round).arg(i));
        // An `ASSERT` inside the helper only leaves the helper, so this check is needed to stop
        // the test.
        ASSERT_NO_FATAL_FAILURE(runAndKill(round));
    }

    proxy.clearRules();
    alice.restart();
    alice->sync().setBackgroundSync(true);
    // Whatever the killed runs had stored but not delivered must now be sent, which empties the
    // list.
    ASSERT_TRUE(eventually([&] { return room().outbox().echoes().isEmpty(); }, 2min));
    alice.sync();
    const auto timeline = await(room().openTimeline());
    loadAll(*timeline);

    QStringList onServer = serverBodies(bob, roomId);
    EXPECT_EQ(bodies(*timeline), onServer);
    EXPECT_EQ(onServer.removeDuplicates(), 0);
    // A message that was stored just before a kill arrives without having been reported as typed.
    onServer.removeIf([&](const QString& body) { return !typed.contains(body); });
    // With Bob's and the unreported messages removed, the rest must match in number and in order,
    // so a lost or overtaken message shows.
    EXPECT_EQ(onServer, typed);
    // At least 25 messages from 50 rounds, or the kills came too early for the checks above to
    // mean much.
    EXPECT_GE(typed.size(), kKills / 2);
}

/// Runs the client in a process of its own until it kills itself at `point` of its first sync, or, with
/// "never", until `done` holds for what it has said. Returns the counts that it received.
QList<qint64> receiveInSubject(const MatrixUser& alice, const QString& point,
                               const std::function<bool(const QByteArray&)>& done = {}) {
    QProcess subject;
    QByteArray output;
    QObject::connect(&subject, &QProcess::readyReadStandardOutput,
                     [&] { output += subject.readAllStandardOutput(); });
    subject.start(QCoreApplication::applicationDirPath() + "/matrix_crash_subject",
                  {"--to-device", point, alice.config().databasePath,
                   QString::fromLatin1(alice.config().storeKey.toHex())});
    if (done) {
        EXPECT_TRUE(eventually([&] { return done(output); }, 1min)) << output.toStdString();
        subject.kill();
    }
    EXPECT_TRUE(eventually([&] { return subject.state() == QProcess::NotRunning; }, 1min))
        << point.toStdString() << ": " << output.toStdString();
    // Matters only if the wait above ran out of time; a process that has ended is not affected.
    subject.kill();
    subject.waitForFinished();
    // A normal exit would mean that the subject never reached the point where it was to be killed.
    EXPECT_EQ(subject.exitStatus(), QProcess::CrashExit) << subject.readAllStandardError().toStdString();

    QList<qint64> received;
    for (const QString& line : QString::fromUtf8(output).split(u'\n')) {
        // "received " has nine characters, so "received 42" gives 42.
        if (line.startsWith(u"received ")) received.append(line.sliced(9).toLongLong());
    }
    return received;
}

TEST_F(Crashes, ToDeviceMessagesSurviveAKillAtEveryStepBeforeTheyAreHandedOn) {
    constexpr int kBatch = 30;
    // Read before the stop, since it comes from the running client.
    const QString device = alice->deviceId();
    alice.stop();
    QList<qint64> received;
    int sent = 0;
    for (const QString& point : QStringList{"storing", "applying", "applying", "storing", "applying"}) {
        // The room's message makes sure that the sync has rooms to apply.
        bob.sendText(roomId, point);
        // The numbers run on across the batches, so five batches of 30 carry 0 to 149.
        for (int i = 0; i < kBatch; ++i)
            bob.sendToDevice(alice.raw.id, device, "org.example.count", Json::object({{"n", sent++}}));
        // What a subject reported before its death counts as handed on and must not come again.
        received += receiveInSubject(alice, point);
    }
    received += receiveInSubject(alice, "never", [&](const QByteArray& output) {
        // What would come twice comes in the same sync as the rest.
        const qsizetype last = output.lastIndexOf("received ");
        // `received` still holds only the earlier runs here. If they got 40 of 150, this one has
        // to report 110, and a "synced" must follow the last of them.
        return output.count("received ") + received.size() >= sent && output.indexOf("synced", last) >= 0;
    });

    // The order of arrival is not checked, only that each number came exactly once: a gap or a
    // double makes the sorted list differ.
    std::ranges::sort(received);
    QList<qint64> expected(sent);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(received, expected);
}

TEST_F(Crashes, AKillWhileTheStoreIsEncryptedLeavesADatabaseThatOpensWithAllItsData) {
    constexpr int kRounds = 12;
    bob.sendText(roomId, "kept through the kills");
    alice.sync();
    // Enough that the encryption takes a while, for the kills to land inside it.
    await(alice->store().transact([](Database& database) {
        database.execute("CREATE TABLE bulk (bytes BLOB NOT NULL)");
        // 400 blobs of 65,536 bytes make 25 MiB.
        for (int i = 0; i < 400; ++i) database.execute("INSERT INTO bulk VALUES (randomblob(65536))");
    }));
    alice.stop();
    const ClientConfig config = alice.config();
    // The database has to be closed for this, hence the stop above. Each round then starts from an
    // unencrypted copy.
    decryptStore(config);
    const QString unencrypted = config.databasePath + ".unencrypted";
    ASSERT_TRUE(QFile::copy(config.databasePath, unencrypted));
    // The number of events and the total size of the blobs stand for the whole contents; the
    // second must be 26,214,400.
    const auto contents = [](Database& database) {
        auto rows =
            database.query("SELECT (SELECT count(*) FROM events), (SELECT sum(length(bytes)) FROM bulk)");
        rows.next();
        return std::pair(rows.integer(0), rows.integer(1));
    };
    const auto expected = contents(*Database::openUnencrypted(unencrypted));
    const QStringList arguments = {"--open", config.databasePath,
                                   QString::fromLatin1(config.storeKey.toHex())};
    const QString program = QCoreApplication::applicationDirPath() + "/matrix_crash_subject";

    QElapsedTimer whole;
    // Times one undisturbed run, start of the process included, to know the span in which the
    // kills should fall.
    whole.start();
    QProcess subject;
    subject.start(program, arguments);
    ASSERT_TRUE(subject.waitForFinished(60'000));
    ASSERT_EQ(subject.readAllStandardOutput().trimmed(), "opened")
        << subject.readAllStandardError().toStdString();
    const int wholeMs = int(whole.elapsed());

    int interrupted = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Clears away what the last round left, so that each one begins with the unencrypted copy
        // alone.
        Database::deleteFiles(config.databasePath);
        ASSERT_TRUE(QFile::copy(unencrypted, config.databasePath));
        subject.start(program, arguments);
        ASSERT_TRUE(subject.waitForStarted());
        QThread::msleep(random(wholeMs));
        subject.kill();
        subject.waitForFinished();
        // This file beside the database shows that the kill came while the encryption was running.
        if (QFile::exists(config.databasePath + ".encrypting")) ++interrupted;
        // Must succeed whether the kill came before, during or after the encryption, so opening
        // has to cope with each state.
        EXPECT_EQ(contents(*Database::open(config.databasePath, Store::databaseKey(config.storeKey))),
                  expected)
            << round;
    }
    EXPECT_GT(interrupted, 0) << "no kill came while the database was encrypted, in " << wholeMs << " ms";

    alice.restart();
    EXPECT_EQ(room().lastEvent()->body(), "kept through the kills");
    // The raw file must not show the text that the client can still read from it.
    EXPECT_FALSE(readFile(config.databasePath).contains("kept through the kills"));
}

}  // namespace
}  // namespace ostrel::matrix
