#include <numeric>

#include "base/files.h"
#include "support/account_server.h"
#include "support/report.h"
#include "support/subject.h"
#include "window/signed_in_app.h"
#include "window/test_display.h"

namespace ostrel::bench {
namespace {

constexpr int kRuns = 7;
constexpr Duration kStartingUp = 3s;
/// By then the sync has found the server again, and whatever the start set off has ended.
constexpr Duration kSettling = 12s;
constexpr Duration kIdleTime = 20s;
/// With the server gone the program keeps trying, and its banner says so; its spinner turns for a few
/// seconds.
constexpr Duration kOffline = 60s;
constexpr Duration kSlice = 1s;
constexpr Duration kBusiestWindow = 10s;
/// The banner comes in and its spinner turns a few steps a second, then the window draws nothing more.
constexpr double kMaxOfflineFrames = 40;

struct Offline {
    double percent = 0;
    double busiestWindowPercent = 0;
    qsizetype frames = 0;
};

/// The banner appears only once the sync has noticed, so its spinner's turning is found in slices of a
/// second.
Offline measureOffline(Subject& subject) {
    std::vector<double> slices;
    Offline offline;
    for (Duration passed = 0s; passed < kOffline; passed += kSlice) {
        const double before = subject.processorSeconds();
        offline.frames += subject.framesWithin(kSlice);
        slices.push_back(subject.processorSeconds() - before);
    }
    const auto perCent = [](double seconds, Duration time) {
        return 100 * std::chrono::duration<double>(seconds) / time;
    };
    offline.percent = perCent(std::accumulate(slices.begin(), slices.end(), 0.0), kOffline);
    const auto window = static_cast<std::ptrdiff_t>(kBusiestWindow / kSlice);
    for (auto first = slices.begin(); first + window <= slices.end(); ++first) {
        offline.busiestWindowPercent =
            std::max(offline.busiestWindowPercent,
                     perCent(std::accumulate(first, first + window, 0.0), kBusiestWindow));
    }
    return offline;
}

void reportOffline(Report& report, const Offline& offline, const std::string& renderer) {
    report.atMost("load while the reconnect banner turns, busiest 10 s" + renderer,
                  offline.busiestWindowPercent, 10, "%");
    report.atMost("load with the server gone, 60 s" + renderer, offline.percent, 1, "%");
    report.atMost("frames with the server gone, 60 s" + renderer, static_cast<double>(offline.frames),
                  kMaxOfflineFrames, "frames");
}

int run() {
    AccountServer server;
    test::SignedInApp app(server.user());
    app.start();
    app.quit();
    server.script(&test::ScriptedHomeserver::goDown);

    qputenv("XDG_DATA_HOME", QFileInfo(app.profile().folders.applicationSupport).path().toUtf8());
    qputenv("XDG_CACHE_HOME", app.profile().folders.cache.toUtf8());
    qunsetenv("QT_QUICK_BACKEND");
    qunsetenv("QT_XCB_GL_INTEGRATION");

    readFromDiskAgain(OSTREL_ROOM_LIST);
    // A user's every start but the first finds the compiled drawing of all that the room list shows in its
    // first seconds in the caches. Without a first start that runs that long, the start measured for memory
    // would be the first to draw what comes after the first frame, and hold what compiling it leaves: about
    // 10 MB more than loading it from the cache does.
    Subject(OSTREL_ROOM_LIST).framesWithin(kStartingUp);
    std::vector<double> emptyMs;
    std::vector<double> roomListMs;
    for (int i = 0; i < kRuns; ++i) {
        emptyMs.push_back(Subject(OSTREL_EMPTY_WINDOW).startMs());
        roomListMs.push_back(Subject(OSTREL_ROOM_LIST).startMs());
    }
    Report report;
    report.atMostTimes("start until 2,000 stored rooms are painted", percentile(roomListMs, 0.5), 2,
                       percentile(emptyMs, 0.5), "ms");

    const Subject empty(OSTREL_EMPTY_WINDOW);
    auto roomList = std::make_unique<Subject>(OSTREL_ROOM_LIST);
    roomList->framesWithin(kStartingUp);
    report.atMost("memory beyond an empty window", roomList->megabytes() - empty.megabytes(), 100, "MB");

    // Without a server the program is not idle: its banner shows that it keeps trying.
    server.script(&test::ScriptedHomeserver::goUp);
    roomList->framesWithin(kSettling);
    const double before = roomList->processorSeconds();
    report.atMost("frames in 20 idle seconds, connected", roomList->framesWithin(kIdleTime), 0, "frames");
    const std::chrono::duration<double> used(roomList->processorSeconds() - before);
    report.atMost("idle load on one core", 100 * used / kIdleTime, 1, "%");

    server.script(&test::ScriptedHomeserver::goDown);
    reportOffline(report, measureOffline(*roomList), "");

    // The software renderer draws the whole window for every frame that the spinner asks for. The program
    // before must have ended, since a second one would hand over to it.
    roomList.reset();
    qputenv("QT_QUICK_BACKEND", "software");
    server.script(&test::ScriptedHomeserver::goUp);
    roomList = std::make_unique<Subject>(OSTREL_ROOM_LIST);
    roomList->framesWithin(kStartingUp + kSettling);
    server.script(&test::ScriptedHomeserver::goDown);
    reportOffline(report, measureOffline(*roomList), ", software renderer");
    return report.exitCode();
}

}  // namespace
}  // namespace ostrel::bench

int main(int argc, char** argv) {
    const ostrel::test::TestDisplay display(argc, argv);
    return ostrel::bench::run();
}
