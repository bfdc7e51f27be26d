// Sorting a room's history of 100,000 events into its media, files and links, against the same at 10,000; how
// long the browser of that history rebuilds its rows after each page; and exporting ten stored rooms of 5,000
// messages in all four formats, against the least that it must cost.

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "base/clock.h"
#include "base/files.h"
#include "core/export/room_export.h"
#include "features/room_details/files/files_views.h"
#include "features/room_details/files/room_files.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/rooms.h"
#include "matrix/store/database.h"
#include "support/account_server.h"
#include "support/await.h"
#include "support/report.h"
#include "window/signed_in_app.h"
#include "window/staged_room.h"
#include "window/test_display.h"

namespace ostrel::bench {
namespace {

constexpr int kRooms = 10;
// A little more than an export takes, so that the store holds each room's newest 5,000 and nothing is asked
// of the server.
constexpr int kStoredEvents = kFullExportEvents + 50;

/// The peak of the resident memory since the last reset, in megabytes.
double peakResidentMegabytes() {
    for (const QByteArray& line : readFile("/proc/self/status").split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
    return 0;
}

void resetPeakResident() {
    QFile clear("/proc/self/clear_refs");
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

qint64 bytesIn(const QString& folder) {
    qint64 total = 0;
    for (QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories); files.hasNext();)
        total += QFileInfo(files.next()).size();
    return total;
}

/// How often each export and its floor are measured, one after the other, after one of each that warms the
/// caches for both.
constexpr int kExportRuns = 5;

/// One query that reads the same events from SQLite, and one write of as many bytes as the export wrote, into
/// a new file as the export writes new files.
class ExportFloor {
public:
    explicit ExportFloor(const GeneratedAccount& account)
        : _database(matrix::Database::openUnencrypted(_folder.filePath("floor.sqlite"))) {
        _database->migrate("floor", {"CREATE TABLE events (room TEXT, ts INTEGER, json TEXT)",
                                     "CREATE INDEX events_by_room ON events (room, ts)"});
        const Json sync = Json::parse(account.firstSync());
        matrix::Transaction transaction(*_database);
        for (const auto& [id, room] : sync["rooms"]["join"].members())
            for (const JsonView event : room["timeline"]["events"].elements())
                _database->execute("INSERT INTO events VALUES (?, ?, ?)", id,
                                   event["origin_server_ts"].toInt(), event);
        transaction.commit();
    }

    double ms(qint64 exportedBytes) {
        const QByteArray written(exportedBytes, 'x');
        const QString path = _folder.filePath("floor.out");
        qint64 read = 0;
        const double ms = millisecondsOf([&] {
            for (auto rows =
                     _database->query("SELECT json FROM (SELECT json, row_number() OVER (PARTITION BY room "
                                      "ORDER BY ts DESC) AS n FROM events) WHERE n <= 5000");
                 rows.next();)
                read += rows.bytes(0).size();
            QFile out(path);
            if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
                out.write(written) != written.size() || !out.flush())
                throw FileError("Could not write the floor's bytes");
        });
        QFile::remove(path);
        std::printf("floor: read %lld bytes of events and wrote %lld in %.0f ms\n", read, exportedBytes, ms);
        return ms;
    }

private:
    QTemporaryDir _folder;
    std::unique_ptr<matrix::Database> _database;
};

/// One export of every room in all four formats, into a folder of its own.
struct ExportRun {
    double ms = 0;
    double longestStallMs = 0;
    double peakMegabytes = 0;
    qint64 bytes = 0;
};

ExportRun exportOnce(test::SignedInApp& app) {
    const QTemporaryDir folder;
    AllRoomsExport request{
        .formats = QList<ExportFormat>(std::begin(kExportFormats), std::end(kExportFormats)),
        .folder = folder.path(),
        .clock = &app.get(clockProvider),
        .strings = StringsEn};
    for (matrix::Room* room : exportableRooms(app.client())) request.rooms.append(room);

    resetPeakResident();
    const double processorBefore = processorSeconds(QCoreApplication::applicationPid());
    ExportRun run;
    AllRoomsExportResult result;
    run.ms = millisecondsOf([&] {
        const StallMeter stalls;
        result = test::await(writeAllRoomsExport(request, [](int, int) {}), std::chrono::minutes(10));
        run.longestStallMs = stalls.longestMs();
    });
    run.peakMegabytes = peakResidentMegabytes();
    const double processorMs =
        (processorSeconds(QCoreApplication::applicationPid()) - processorBefore) * 1000;
    run.bytes = bytesIn(folder.path());
    // Its threads make its time depend on how many processors are free, more than the floor's does.
    std::printf(
        "exported %d chats with %d messages, %lld bytes, in %.0f ms, with %.0f ms of processor time; peak "
        "resident memory %.0f MB\n",
        result.roomCount, result.messageCount, run.bytes, run.ms, processorMs, run.peakMegabytes);
    if (result.messageCount != kRooms * kFullExportEvents)
        throw std::runtime_error("expected " + std::to_string(kRooms * kFullExportEvents) + " messages");
    return run;
}

/// The exports against their floors, measured in turns so that both see the same load.
void benchExport(test::SignedInApp& app, const GeneratedAccount& account, Report& report) {
    ExportFloor floor(account);
    const double residentBefore = residentMegabytes(QCoreApplication::applicationPid());
    const ExportRun warming = exportOnce(app);
    floor.ms(warming.bytes);
    std::vector<double> exportMs;
    std::vector<double> floorMs;
    double longestStallMs = warming.longestStallMs;
    double peak = warming.peakMegabytes;
    for (int run = 0; run < kExportRuns; ++run) {
        const ExportRun measured = exportOnce(app);
        exportMs.push_back(measured.ms);
        floorMs.push_back(floor.ms(measured.bytes));
        longestStallMs = std::max(longestStallMs, measured.longestStallMs);
        peak = std::max(peak, measured.peakMegabytes);
    }
    std::printf("resident memory: %.0f MB before, peak %.0f MB during an export\n", residentBefore, peak);
    report.atMostTimes("exporting 10 rooms of 5,000 events in four formats, the median of " +
                           std::to_string(kExportRuns) + " against that of their floors",
                       percentile(exportMs, 0.5), 3, percentile(floorMs, 0.5), "ms");
    report.atMost("the longest that an export holds the UI thread", longestStallMs, 50, "ms");
}

/// The content of the `i`th message of a generated history: a fifth of them photos, files or links.
Json generatedContent(int i) {
    const QString n = QString::number(i);
    switch (i % 15) {
        case 0: return Json::object({{"msgtype", "m.image"}, {"body", "photo-" + n + ".jpg"}});
        case 5:
            return Json::object({{"msgtype", "m.file"},
                                 {"body", "report-" + n + ".pdf"},
                                 {"info", Json::object({{"mimetype", "application/pdf"}, {"size", 12345}})}});
        case 10:
            return Json::object({{"msgtype", "m.text"},
                                 {"body", "Look at https://example.org/" + n + " and tell me"},
                                 {"format", "org.matrix.custom.html"},
                                 {"formatted_body",
                                  "Look at <a href=\"https://example.org/" + n + "\">this</a> and tell me"}});
        default:
            return Json::object({{"msgtype", "m.text"}, {"body", "Message number " + n + " of the day"}});
    }
}

/// A history of `count` messages, newest first, a fifth of them photos, files or links.
QList<matrix::EventPtr> generatedHistory(int count) {
    QList<matrix::EventPtr> events;
    events.reserve(count);
    for (int i = count - 1; i >= 0; --i) {
        auto event = std::make_shared<matrix::Event>();
        event->type = "m.room.message";
        event->id = matrix::EventId(QString("$e%1").arg(i));
        event->originServerTs = 1'700'000'000'000 + i * 60'000LL;
        event->content = generatedContent(i);
        events.append(std::move(event));
    }
    return events;
}

/// Each size of history is measured for at least this long and this often, so that the size that lasts a
/// millisecond is judged by its median as the one that lasts fifty is.
constexpr std::chrono::milliseconds kMeasuredFor{300};
constexpr std::size_t kLeastRuns = 5;
/// Sizes measured in turns take turns of at least this long: longer than a run of the larger one, shorter
/// than a spell of load elsewhere on the machine.
constexpr std::chrono::milliseconds kTurn{30};

/// The durations of one piece of work, with `prepare` before each run and not timed.
class Measurement {
public:
    explicit Measurement(std::function<void()> work, std::function<void()> prepare = {})
        : _work(std::move(work)), _prepare(std::move(prepare)) {}

    bool isDone() const { return _samples.size() >= kLeastRuns && _measuredMs >= kMeasuredFor.count(); }

    void runFor(std::chrono::milliseconds least) {
        const double untilMs = _measuredMs + least.count();
        while (_measuredMs < untilMs || _samples.size() < kLeastRuns) {
            if (_prepare) _prepare();
            _samples.push_back(millisecondsOf(_work));
            _measuredMs += _samples.back();
        }
    }

    double medianMs() const { return percentile(_samples, 0.5); }
    std::size_t runs() const { return _samples.size(); }

private:
    std::function<void()> _work;
    std::function<void()> _prepare;
    std::vector<double> _samples;
    double _measuredMs = 0;
};

/// A history of one size, and what its last collection found.
struct Sorted {
    int count;
    QList<matrix::EventPtr> events;
    RoomFiles files;

    void collect() { files = collectRoomFiles(events, false, nullptr, nullptr); }
    /// Each first collection is of a history made anew, which no cache knows yet.
    Measurement firstCollections() {
        Measurement first([this] { collect(); },
                          [this] {
                              files = {};
                              events = generatedHistory(count);
                          });
        first.runFor(kMeasuredFor);
        return first;
    }
};

void benchCollection(Report& report) {
    Sorted small{.count = 10'000};
    Sorted large{.count = 100'000};
    // One size after the other: a first collection also sweeps the cache of the histories before it.
    const Measurement smallFirst = small.firstCollections();
    const Measurement largeFirst = large.firstCollections();
    // Nothing is added to the cache any more, so the sizes take turns, and a spell of load falls on both.
    Measurement smallAgain([&] { small.collect(); });
    Measurement largeAgain([&] { large.collect(); });
    while (!smallAgain.isDone() || !largeAgain.isDone()) {
        smallAgain.runFor(kTurn);
        largeAgain.runFor(kTurn);
    }
    for (const Sorted* sorted : {&small, &large}) {
        const RoomFiles& files = sorted->files;
        if (files.media.size() + files.files.size() + files.links.size() != sorted->count / 5)
            throw std::runtime_error("The generated history was sorted wrongly");
    }
    std::printf(
        "collecting 10,000 events: %.2f ms, the median of %zu runs, again %.3f ms (%zu runs); 100,000 "
        "events: %.1f ms (%zu runs), again %.2f ms (%zu runs)\n",
        smallFirst.medianMs(), smallFirst.runs(), smallAgain.medianMs(), smallAgain.runs(),
        largeFirst.medianMs(), largeFirst.runs(), largeAgain.medianMs(), largeAgain.runs());
    report.atMostTimes("collecting the files of 100,000 events, per event, against 10,000",
                       largeFirst.medianMs() * 1000 / 100'000, 2, smallFirst.medianMs() * 1000 / 10'000,
                       "µs");
    // In nanoseconds, since sorting a known event again costs a few tens of them.
    report.atMostTimes("collecting them again after a page, per event, against 10,000",
                       largeAgain.medianMs() * 1e6 / 100'000, 2, smallAgain.medianMs() * 1e6 / 10'000, "ns");
    // Each page of history is followed by one collection on the UI thread, a slice at a time: the longest
    // that paging holds it.
    const QList<matrix::EventPtr> events = generatedHistory(100'000);
    collectRoomFiles(events, false, nullptr, nullptr);
    // The worst of three.
    double longestMs = 0;
    for (int run = 0; run < 3; ++run) {
        const StallMeter stalls;
        const RoomFiles files = test::await(collectRoomFilesInSlices(events, false, nullptr, {}));
        if (files.scannedMessages != events.size()) throw std::runtime_error("The collection stopped early");
        longestMs = std::max(longestMs, stalls.longestMs());
    }
    std::printf("the longest slice of a collection of 100,000 events after a page: %.1f ms\n", longestMs);
    report.atMost("the longest that a collection of 100,000 events after a page holds the UI thread",
                  longestMs, 50, "ms");
}

/// The browser of a stored room of 100,000 events, open in the window while it pages the room's history: the
/// longest that the UI thread is held, frames drawn included, until its first rows are drawn, and from there
/// until a second after the last page.
void benchBrowser(test::SignedInApp& app, Report& report) {
    constexpr int kEvents = 100'000;
    constexpr int kSecondsBetween = 600;  // nearly two years of history, in some 23 months
    test::StagedRoom staged(app.client(), "History");
    staged.time = QDateTime::currentDateTime().addSecs(-qint64{kSecondsBetween} * kEvents - 3600);
    for (int i = 0; i < kEvents; ++i) {
        staged.send(i % 2 ? test::StagedRoom::kAnn : test::StagedRoom::kBo, "m.room.message",
                    generatedContent(i));
        staged.time = staged.time.addSecs(kSecondsBetween - 1);
    }
    const matrix::RoomId room = staged.deliver().id();

    app.go("/rooms/" + room.toString() + "/details/media");
    app->waitForFrame();
    const std::shared_ptr<RoomFilesController> collection = holdRoomFiles(app.scope(), room);
    const auto listed = [&] {
        const RoomFiles& files = collection->state();
        return files.media.size() + files.files.size() + files.links.size();
    };
    int snapshots = 0;
    const auto counted =
        QObject::connect(collection.get(), &RoomFilesController::changed, [&] { ++snapshots; });
    double openingMs = 0;
    double pagingMs = 0;
    {
        const StallMeter stalls;
        while (collection->state().media.isEmpty())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        app->waitForFrame();
        openingMs = stalls.longestMs();
    }
    {
        const StallMeter stalls;
        const QDeadlineTimer deadline(std::chrono::minutes(10));
        while (!(collection->state().complete && listed() == kEvents / 5) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const QDeadlineTimer settled(std::chrono::seconds(1));
        while (!settled.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        pagingMs = stalls.longestMs();
    }
    QObject::disconnect(counted);
    if (listed() != kEvents / 5) throw std::runtime_error("The browser did not list the whole history");

    std::printf(
        "the browser took %d snapshots of the collection while paging 100,000 events; until its first "
        "rows were drawn it held the UI thread %.1f ms at most\n",
        snapshots, openingMs);
    report.atMost("the longest that the browser of 100,000 events holds the UI thread while paging", pagingMs,
                  50, "ms");
}

}  // namespace
}  // namespace ostrel::bench

int main(int argc, char** argv) {
    using namespace ostrel;
    using namespace ostrel::bench;
    qputenv("QSG_RENDER_LOOP", "basic");
    const test::TestDisplay display(argc, argv);
    Report report;
    benchCollection(report);

    AccountServer server(GeneratedAccount(kRooms, {}, kStoredEvents));
    test::SignedInApp app(server.user());
    app.start();
    app->centreOf("All");

    benchExport(app, server.account(), report);

    // Last, since a staged room ends the client's sync.
    benchBrowser(app, report);
    return report.exitCode();
}
