// Sorting a room's history of 100,000 events into its media, files and links, against the same at 10,000; how
// long the browser of that history rebuilds its rows after each page; and exporting ten stored rooms of 5,000
// messages in all four formats, against the least that it must cost.

#include <cstdio>
#include <limits>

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

/// One query that reads the same events from SQLite, and one write of as many bytes as the export wrote.
double floorMs(const GeneratedAccount& account, qint64 exportedBytes) {
    const QTemporaryDir folder;
    const auto database = matrix::Database::openUnencrypted(folder.filePath("floor.sqlite"));
    database->migrate("floor", {"CREATE TABLE events (room TEXT, ts INTEGER, json TEXT)",
                                "CREATE INDEX events_by_room ON events (room, ts)"});
    const Json sync = Json::parse(account.firstSync());
    {
        matrix::Transaction transaction(*database);
        for (const auto& [id, room] : sync["rooms"]["join"].members())
            for (const JsonView event : room["timeline"]["events"].elements())
                database->execute("INSERT INTO events VALUES (?, ?, ?)", id,
                                  event["origin_server_ts"].toInt(), event);
        transaction.commit();
    }
    const QByteArray written(exportedBytes, 'x');
    qint64 read = 0;
    const double ms = millisecondsOf([&] {
        for (auto rows =
                 database->query("SELECT json FROM (SELECT json, row_number() OVER (PARTITION BY room "
                                 "ORDER BY ts DESC) AS n FROM events) WHERE n <= 5000");
             rows.next();)
            read += rows.bytes(0).size();
        QFile out(folder.filePath("floor.out"));
        if (!out.open(QIODevice::WriteOnly) || out.write(written) != written.size() || !out.flush())
            throw FileError("Could not write the floor's bytes");
    });
    std::printf("floor: read %lld bytes of events and wrote %lld in %.0f ms\n", read, exportedBytes, ms);
    return ms;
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

struct CollectionCost {
    double firstMs;   ///< Parses every message's links.
    double repeatMs;  ///< As after every later page: the links come from the cache.
};

CollectionCost collectionCost(const QList<matrix::EventPtr>& events) {
    RoomFiles files;
    CollectionCost cost{};
    cost.firstMs = millisecondsOf([&] { files = collectRoomFiles(events, false, nullptr, nullptr); });
    // The best of three, since one at 10,000 events lasts only a few milliseconds.
    cost.repeatMs = std::numeric_limits<double>::max();
    for (int run = 0; run < 3; ++run)
        cost.repeatMs =
            std::min(cost.repeatMs,
                     millisecondsOf([&] { files = collectRoomFiles(events, false, nullptr, nullptr); }));
    if (files.media.size() + files.files.size() + files.links.size() != events.size() / 5)
        throw std::runtime_error("The generated history was sorted wrongly");
    return cost;
}

void benchCollection(Report& report) {
    const CollectionCost small = collectionCost(generatedHistory(10'000));
    const CollectionCost large = collectionCost(generatedHistory(100'000));
    std::printf("collecting 10,000 events: %.1f ms, again %.1f ms; 100,000 events: %.1f ms, again %.1f ms\n",
                small.firstMs, small.repeatMs, large.firstMs, large.repeatMs);
    report.atMostTimes("collecting the files of 100,000 events, per event, against 10,000",
                       large.firstMs * 1000 / 100'000, 2, small.firstMs * 1000 / 10'000, "µs");
    report.atMostTimes("collecting them again after a page, per event, against 10,000",
                       large.repeatMs * 1000 / 100'000, 2, small.repeatMs * 1000 / 10'000, "µs");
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

    const QTemporaryDir folder;
    AllRoomsExport request{
        .formats = QList<ExportFormat>(std::begin(kExportFormats), std::end(kExportFormats)),
        .folder = folder.path(),
        .clock = &app.get(clockProvider),
        .strings = StringsEn};
    for (matrix::Room* room : exportableRooms(app.client())) request.rooms.append(room);

    resetPeakResident();
    const double residentBefore = residentMegabytes(QCoreApplication::applicationPid());
    AllRoomsExportResult result;
    double longestStallMs = 0;
    const double exportMs = millisecondsOf([&] {
        const StallMeter stalls;
        result = test::await(writeAllRoomsExport(request, [](int, int) {}), std::chrono::minutes(10));
        longestStallMs = stalls.longestMs();
    });
    const double peak = peakResidentMegabytes();
    const qint64 written = bytesIn(folder.path());
    std::printf("exported %d chats with %d messages, %lld bytes, in %.0f ms\n", result.roomCount,
                result.messageCount, written, exportMs);
    std::printf("resident memory: %.0f MB before, peak %.0f MB during the export\n", residentBefore, peak);
    if (result.messageCount != kRooms * kFullExportEvents) {
        std::printf("expected %d messages\n", kRooms * kFullExportEvents);
        return 1;
    }

    const double floor = floorMs(server.account(), written);
    report.atMostTimes("exporting 10 rooms of 5,000 events in four formats", exportMs, 3, floor, "ms");
    report.atMost("the longest that the export holds the UI thread", longestStallMs, 50, "ms");

    // Last, since a staged room ends the client's sync.
    benchBrowser(app, report);
    return report.exitCode();
}
