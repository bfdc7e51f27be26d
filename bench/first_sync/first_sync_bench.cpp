// The first sync after signing in, as a user meets it: in the real window, timed by the server that serves
// it.

#include <algorithm>
#include <atomic>
#include <cstdio>

#include <QQuickItem>
#include <QTimer>

#include "first_sync/first_sync_run.h"
#include "platform/gui_application.h"
#include "support/account_server.h"
#include "support/await.h"
#include "support/first_sync_clock.h"
#include "support/input_probe.h"
#include "support/report.h"
#include "support/sync_floor.h"
#include "window/signed_in_app.h"
#include "window/test_display.h"

namespace ostrel::bench {

void pass(Duration time) {
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

namespace {

bool showsTiles(const QQuickItem& item) {
    if (!item.isVisible() || item.opacity() == 0) return false;
    if (QByteArrayView(item.metaObject()->className()).startsWith("RoomTile_")) return true;
    return std::ranges::any_of(item.childItems(), [](const QQuickItem* child) { return showsTiles(*child); });
}

/// Notes in `times` the end of the first frame that shows tiles of the room list.
class ListPainted : public QObject {
public:
    ListPainted(QQuickWindow& window, FirstSyncClock& times) {
        connect(&window, &QQuickWindow::afterAnimating, this, [this, &window] {
            if (!_shows) _shows = showsTiles(*window.contentItem());
        });
        // While the UI thread waits: a frame that was being drawn when it found the tiles does not show them.
        connect(
            &window, &QQuickWindow::beforeSynchronizing, this, [this] { _inFrame = _shows.load(); },
            Qt::DirectConnection);
        connect(
            &window, &QQuickWindow::frameSwapped, this,
            [this, &times] {
                if (_inFrame && times.painted == 0)
                    times.painted = FirstSyncClock::Clock::now().time_since_epoch().count();
            },
            Qt::DirectConnection);
    }

private:
    std::atomic<bool> _shows = false;
    std::atomic<bool> _inFrame = false;
};

}  // namespace

Run measureInProcess(int rooms, Measures measures) {
    Run run;
    const QByteArray response = GeneratedAccount(rooms).firstSync();
    run.floorMs = syncFloorMs(response);

    AccountServer server{GeneratedAccount(rooms)};
    test::SignedInApp app(server.user());
    app.TestApp::start();
    test::settle();
    FirstSyncClock times;
    serveFirstSync(server, response, times);
    // The sign-in screen without what the runs before and the floor have left free, which the application
    // hands back once the sync is in.
    releaseFreedMemory();
    const double before = residentMegabytes(QCoreApplication::applicationPid());
    {
        const InputProbe probe(app->window());
        const ListPainted painted(app->window(), times);
        app.addAccount(app.user);
        if (!test::eventually([&] { return times.painted != 0; }))
            throw Error("The room list was not painted");
        pass(kAfterSync);
        run.longestWaitMs = probe.longestMs();
    }
    run.syncMs = times.ms();
    if (measures.memory) {
        pass(kSettling);
        run.megabytes = residentMegabytes(QCoreApplication::applicationPid()) - before;
    }
    return run;
}

namespace {

double median(const std::vector<Run>& runs, double Run::* figure) {
    std::vector<double> samples;
    for (const Run& run : runs) samples.push_back(run.*figure);
    return percentile(samples, 0.5);
}

void spread(const char* what, const std::vector<Run>& runs, double Run::* figure) {
    std::printf("  %s:", what);
    for (const Run& run : runs) std::printf(" %.0f", run.*figure);
    std::printf("\n");
}

}  // namespace
}  // namespace ostrel::bench

int main(int argc, char** argv) {
    using namespace ostrel::bench;
    const ostrel::test::TestDisplay display(argc, argv);
    Report report;
    struct Size {
        int rooms;
        int runs;
        std::string name;
    };
    struct Way {
        Run (*measure)(int rooms, Measures measures);
        std::string where;
        std::string memoryReference;
        /// Whether the input wait and memory are measured at 10,000 rooms too, and the peak of memory.
        bool isOnItsOwn;
        /// Where the clock stops. From outside, the first frame of the list cannot be told from the sign-in
        /// screen's spinner, only the frame after which the window rests, at the end of the page's slide.
        std::string end;
    };
    readFromDiskAgain(OSTREL_PROGRAM);
    constexpr double kPeakMegabytes = 600;
    for (const Way& way :
         {Way{measureInProcess, "", "the sign-in screen", false, "painted"},
          Way{measureProgram, ", the program on its own", "an empty Qt Quick window", true, "at rest"}}) {
        for (const Size& size : {Size{200, 5, "200"}, Size{2000, 3, "2,000"}, Size{10000, 3, "10,000"}}) {
            const bool isMain = size.rooms == 2000;
            const bool isLarge = size.rooms == 10000;
            const Measures measures{.memory = isMain || (way.isOnItsOwn && isLarge),
                                    .inputWait = isMain || way.isOnItsOwn};
            std::vector<Run> runs;
            for (int i = 0; i < size.runs; ++i) runs.push_back(way.measure(size.rooms, measures));
            spread("floor, ms", runs, &Run::floorMs);
            spread("first sync, ms", runs, &Run::syncMs);
            report.atMostTimes(
                "first sync of " + size.name + " rooms, answer to the room list " + way.end + way.where,
                median(runs, &Run::syncMs), 2, median(runs, &Run::floorMs), "ms");
            if (measures.inputWait) {
                spread("longest input wait, ms", runs, &Run::longestWaitMs);
                report.atMost("longest wait from a mouse move to its frame, signing in to " + size.name +
                                  " rooms" + way.where,
                              median(runs, &Run::longestWaitMs), 50, "ms");
            }
            if (!measures.memory) continue;
            spread("memory, MB", runs, &Run::megabytes);
            report.atMost("memory 10 s after the first sync of " + size.name + " rooms, beyond " +
                              way.memoryReference + way.where,
                          median(runs, &Run::megabytes), isLarge ? 200 : 100, "MB");
            if (!way.isOnItsOwn) continue;
            spread("peak memory, MB", runs, &Run::peakMegabytes);
            report.atMost("peak memory during the first sync of " + size.name + " rooms, in all" + way.where,
                          median(runs, &Run::peakMegabytes), kPeakMegabytes, "MB");
        }
    }
    return report.exitCode();
}
