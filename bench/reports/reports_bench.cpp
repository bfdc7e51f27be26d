// The communication statistics over a large store, and the largest bug report.

#include <iostream>

#include <QCoreApplication>

#include "base/worker.h"
#include "features/feedback/feedback_dienst.h"
#include "features/insights/kommunikations_statistik.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/rooms.h"
#include "matrix/session/auth.h"
#include "matrix/sync/sync_loop.h"
#include "matrix/timeline/history.h"
#include "support/account_server.h"
#include "support/await.h"
#include "support/report.h"

namespace ostrel::bench {
namespace {

using test::await;

constexpr int kRuns = 5;
// The limit handed to storedEvents for each room. The largest shape in main has 500 messages a
// room, so one call reads a room whole; with more messages than this, floorMs would count too few
// and the check in statisticsMs would throw.
constexpr int kStoredPerRoom = 500;

/// An account whose store holds `rooms` rooms of `messages` messages each.
class StoredAccount {
public:
    // Signs in and takes the whole account in with one sync. Background sync is switched off
    // before the sign-in, so that the store is filled by the sync awaited here and stays still
    // while it is measured.
    StoredAccount(int rooms, int messages) : _server(GeneratedAccount(rooms, {}, messages)) {
        _client = await(matrix::Client::open(_config, _clock));
        _client->sync().setBackgroundSync(false);
        await(_client->auth().checkHomeserver(_server.user().homeserver));
        await(_client->auth().loginWithPassword("me", "any"));
        // Both shapes in main come to 100,000 messages (200 × 500 and 5,000 × 20), hence the long
        // patience for one sync.
        await(_client->sync().syncOnce(), 300s);
        test::settle();
    }

    /// One pass over the stored events of every room, as the statistics read them.
    double floorMs() {
        // Counted in a local and stored after the timing, so that repeated calls replace the total
        // and do not add to it.
        qsizetype events = 0;
        const double ms = millisecondsOf([&] {
            for (const matrix::Room* room : _client->rooms().all())
                events += await(_client->history().storedEvents(room->id(), 0, kStoredPerRoom)).size();
        });
        // statisticsMs compares its result with this count, so floorMs has to run first.
        _events = events;
        return ms;
    }

    /// The whole computation, and the longest hold of the event loop during it.
    std::pair<double, double> statisticsMs() {
        const StallMeter meter;
        KommunikationsStatistik statistik;
        const double ms = millisecondsOf([&] {
            // Loading is awaited on the event loop's thread; the events are then moved into the
            // job, which owns them and does not touch the client from the worker.
            auto ereignisse = await(ladeKommunikationsEreignisse(*_client));
            statistik = await(runInBackground([ereignisse = std::move(ereignisse)] {
                return berechneKommunikationsStatistik(ereignisse, QDateTime::currentDateTime());
            }));
        });
        // A computation that skipped messages would look fast; this makes such a run fail instead
        // of count.
        if (statistik.gesamt != _events) throw Error("The statistics missed messages");
        return {ms, meter.longestMs()};
    }

    qsizetype events() const { return _events; }

private:
    // The order of the members matters: _config takes its path from _folder, and _client, declared
    // after the server, clock, folder and configuration, is destroyed before them.
    AccountServer _server;
    SystemClock _clock;
    QTemporaryDir _folder;
    matrix::ClientConfig _config{.databasePath = _folder.filePath("account.sqlite"),
                                 .storeKey = QByteArray(32, 'k')};
    std::unique_ptr<matrix::Client> _client;
    qsizetype _events = 0;
};

void measureStatistics(Report& report, int rooms, int messages) {
    StoredAccount account(rooms, messages);
    std::vector<double> floors, computations, stalls;
    // Floor and computation take turns, so a machine that slows down midway weighs on both
    // medians.
    for (int run = 0; run < kRuns; ++run) {
        floors.push_back(account.floorMs());
        const auto [ms, stall] = account.statisticsMs();
        computations.push_back(ms);
        stalls.push_back(stall);
    }
    const std::string shape = std::to_string(rooms) + " rooms of " + std::to_string(messages);
    std::cout << shape << ": " << account.events() << " messages counted\n";
    // The limit moves with the machine: with a median pass of 400 ms the median computation may
    // take 800 ms.
    report.atMostTimes("Statistics, " + shape + ", against one pass over the store",
                       percentile(computations, 0.5), 2, percentile(floors, 0.5), "ms");
    report.atMost("Statistics, " + shape + ", longest hold of the event loop", std::ranges::max(stalls), 50,
                  "ms");
}

/// As large as a manual report gets: the whole usage log and console, every text at its longest.
void measureLargestReport(Report& report) {
    const QDateTime now = QDateTime::currentDateTime();
    // The sentence has 130 characters; twenty of them make 2,600, cut to 2,000. Ids, a mail
    // address and a phone number recur all through it, so redaction finds matches everywhere.
    const QString noise = QString(
                              "GET https://hs.example.org/_matrix/client/v3/rooms/!abc:example.org/messages "
                              "from @kim:example.org kim@example.org +49 30 1234567 ")
                              .repeated(20)
                              .left(2000);
    std::vector<AnalyseEreignis> log;
    for (int i = 0; i < 500; ++i) {
        const Json details = Json::object({{"route", "/rooms"},
                                           {"bereich", "medien"},
                                           {"typ", "MatrixError"},
                                           {"stack", QStringList(8, noise.left(200))}});
        // Every third entry, 167 of the 500, is an httpFehler. Times one millisecond apart keep
        // the entries distinct and in order.
        log.push_back({now.addMSecs(i), i % 3 ? AnalyseArt::behandelt : AnalyseArt::httpFehler,
                       noise.left(500), details});
    }
    std::vector<ProtokollZeile> lines;
    for (int i = 0; i < 300; ++i) lines.push_back({now.addMSecs(i), "log", noise});
    QByteArray png(3'000'000, '\0');
    // Fills the image with a pattern that repeats only every 251 bytes: 0, 138, 25 and so on. The
    // product passes 32 bits towards the end, so the index has to stay a qsizetype.
    for (qsizetype i = 0; i < png.size(); ++i) png[i] = char(i * 7919 % 251);

    std::vector<double> work, stalls;
    for (int run = 0; run < kRuns; ++run) {
        const StallMeter meter;
        // The clock runs inside the job, so waiting for the worker and returning from it are left
        // out. The captures by reference hold because await does not return before the job is
        // done.
        const double ms = await(runInBackground([&] {
            return threadMillisecondsOf([&] {
                const Json meldung =
                    baueMeldung(MeldeAnlass::knopf, "@me:example.org", log, lines, "/rooms", {}, now);
                const QByteArray pretty = eingerueckt(meldung);
                const QByteArray body = kodiereMeldung(mitBildschirmfoto(meldung, png));
                // The generated texts come to about 1.65 million characters, so a body that had
                // lost the 3,000,000 bytes of the image would fall short here.
                if (pretty.isEmpty() || body.size() < png.size()) throw Error("The report is incomplete");
            });
        }));
        // Lets work still queued on the event loop run before the meter is read, so that its holds
        // count too.
        test::settle();
        work.push_back(ms);
        stalls.push_back(meter.longestMs());
    }
    report.atMost("Largest manual report, built, redacted and encoded on a worker", percentile(work, 0.5),
                  100, "ms");
    report.atMost("Largest manual report, longest hold of the event loop", std::ranges::max(stalls), 16,
                  "ms");
}

}  // namespace
}  // namespace ostrel::bench

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ostrel::bench::Report report;
    // The same 100,000 messages twice: first in a few long rooms, then in many short ones, where
    // the cost of each room weighs more.
    ostrel::bench::measureStatistics(report, 200, 500);
    ostrel::bench::measureStatistics(report, 5000, 20);
    ostrel::bench::measureLargestReport(report);
    return report.exitCode();
}
