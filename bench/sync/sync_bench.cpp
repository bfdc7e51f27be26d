/*
 * Measures a client's first sync, its restore and the arrival of one message against a server with
 * a generated account. A Subject needs firstSync before anything else, since that opens and signs
 * in the client which the other steps reuse or replace. Each step ends in checkListed, which keeps
 * the longest hold of the event loop and throws if the room list is incomplete. The misses
 * gathered in the Report become the exit code.
 */
#include <iostream>

#include <QCoreApplication>

#include "matrix/client.h"
#include "matrix/crypto/crypto.h"
#include "matrix/rooms/rooms.h"
#include "matrix/session/auth.h"
#include "matrix/store/database.h"
#include "matrix/sync/sync_loop.h"
#include "support/account_server.h"
#include "support/await.h"
#include "support/report.h"
#include "support/sync_floor.h"

namespace ostrel::bench {
namespace {

using namespace matrix;
using test::await;

constexpr int kRuns = 5;
constexpr int kMessages = 200;

/// A client as the application has it, before an account whose first sync is still to come.
class Subject {
public:
    explicit Subject(int rooms) : _server(GeneratedAccount(rooms)) {}

    /// From the last byte of the response until it is stored and listed.
    double firstSync() {
        _client = await(Client::open(_config, _clock));
        _client->sync().setBackgroundSync(false);
        await(_client->auth().checkHomeserver(_server.user().homeserver));
        await(_client->auth().loginWithPassword("me", "any"));
        return timeSync();
    }

    double restore() {
        // The old client is closed before the clock starts, and the new one opens the same
        // database file.
        _client.reset();
        const StallMeter meter;
        const double time = millisecondsOf([&] {
            _client = await(Client::open(_config, _clock));
            _client->sync().setBackgroundSync(false);
            await(_client->restore());
        });
        checkListed(meter);
        return time;
    }

    double oneMessage(int number) {
        // 37 shares no factor with 100 or 2,000, so messages spread out before a room gets a
        // second one: number 3 goes to room 111 of 2,000, or to room 11 of 100.
        _server.sendMessage(number * 37 % _server.roomCount(), "Hello");
        return timeSync();
    }

    /// During the latest of the above.
    double longestStallMs() const { return _longestStallMs; }

private:
    double timeSync() {
        QElapsedTimer sinceLastByte;
        double time = 0;
        // The connection ends with this object; the lambda refers to local variables and must not
        // outlive them.
        const QObject listener;
        QObject::connect(&_client->sync(), &SyncLoop::statusChanged, &listener,
                         [&](const SyncStatus& status) {
                             // Only the first report of processing starts the timer, so later ones
                             // do not shorten the time, and waiting for the server is left out.
                             if (status.phase == SyncPhase::processing && !sinceLastByte.isValid())
                                 sinceLastByte.start();
                             if (status.phase == SyncPhase::finished)
                                 time = double(sinceLastByte.nsecsElapsed()) / 1e6;
                         });
        const StallMeter meter;
        await(_client->sync().syncOnce());
        checkListed(meter);
        return time;
    }

    void checkListed(const StallMeter& meter) {
        // The meter is read after settling, so that holds in work still queued behind the sync
        // count too.
        test::settle();
        _longestStallMs = meter.longestMs();
        if (_client->rooms().all().size() != _server.roomCount()) throw Error("Rooms are missing");
    }

    // The order matters: `_config` takes its path from `_folder`, and `_client`, declared after
    // them, is destroyed first, while the server, clock and folder still exist.
    AccountServer _server;
    SystemClock _clock;
    QTemporaryDir _folder;
    ClientConfig _config{.databasePath = _folder.filePath("account.sqlite"),
                         .storeKey = QByteArray(32, 'k'),
                         .makeEncryption = Crypto::create};
    std::unique_ptr<Client> _client;
    double _longestStallMs = 0;
};

double median(std::vector<double> samples) {
    return percentile(std::move(samples), 0.5);
}

void measureFirstSync(Report& report) {
    const GeneratedAccount account;
    const QByteArray response = account.firstSync();
    // The whole-number division comes first and leaves one decimal: 12,345,678 bytes become 123,
    // then 12.3 MB.
    std::cout << account.roomCount() << " rooms, " << account.roomCount() * GeneratedAccount::kEventsPerRoom
              << " events, " << response.size() / 100'000 / 10.0 << " MB\n";

    std::vector<double> floors, syncs, syncStalls, restores, restoreStalls;
    for (int run = 0; run < kRuns; ++run) {
        // Measured in the same run as the sync, so that a slow spell of the machine weighs on
        // both.
        floors.push_back(syncFloorMs(response));
        Subject subject(account.roomCount());
        syncs.push_back(subject.firstSync());
        syncStalls.push_back(subject.longestStallMs());
        restores.push_back(subject.restore());
        restoreStalls.push_back(subject.longestStallMs());
    }
    report.atMostTimes("First sync, last byte to stored and listed", median(syncs), 3, median(floors), "ms");
    // Holds are judged by the worst run, times by the median.
    report.atMost("Longest hold of the event loop at first sync", std::ranges::max(syncStalls), 50, "ms");
    report.atMost("Longest hold of the event loop at restore", std::ranges::max(restoreStalls), 50, "ms");
    std::cout << "Restoring takes " << int(median(restores)) << " ms\n";
}

void measureOneMessage(Report& report) {
    Subject large(2000);
    Subject small(100);
    large.firstSync();
    small.firstSync();
    std::vector<double> inLarge, inSmall;
    // The two accounts take turns, so that a drift in the machine's speed does not favour one.
    for (int number = 0; number < kMessages; ++number) {
        inLarge.push_back(large.oneMessage(number));
        inSmall.push_back(small.oneMessage(number));
    }
    report.atMostTimes("One message among 2,000 rooms, against 100", median(inLarge), 2, median(inSmall),
                       "ms");
}

}  // namespace
}  // namespace ostrel::bench

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    ostrel::bench::Report report;
    ostrel::bench::measureFirstSync(report);
    ostrel::bench::measureOneMessage(report);
    return report.exitCode();
}
