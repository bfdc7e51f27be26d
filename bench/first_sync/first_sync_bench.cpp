// The first sync after signing in, as a user meets it: in the real window, timed by the server that serves
// it.

#include <cstdio>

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

Run measureInProcess(int rooms, bool measuresMemory) {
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
        app.addAccount(app.user);
        if (!test::eventually([&] { return times.nextAsked != 0; }))
            throw Error("The next sync was not asked");
        pass(kAfterSync);
        run.longestWaitMs = probe.longestMs();
    }
    run.syncMs = times.ms();
    if (measuresMemory) {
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
        Run (*measure)(int rooms, bool measuresMemory);
        std::string where;
        std::string memoryReference;
    };
    for (const Way& way : {Way{measureInProcess, "", "the sign-in screen"},
                           Way{measureProgram, ", the program on its own", "an empty Qt Quick window"}}) {
        for (const Size& size : {Size{200, 5, "200"}, Size{2000, 3, "2,000"}, Size{10000, 3, "10,000"}}) {
            const bool isMain = size.rooms == 2000;
            std::vector<Run> runs;
            for (int i = 0; i < size.runs; ++i) runs.push_back(way.measure(size.rooms, isMain));
            spread("floor, ms", runs, &Run::floorMs);
            spread("first sync, ms", runs, &Run::syncMs);
            report.atMostTimes(
                "first sync of " + size.name + " rooms, answer to the next request" + way.where,
                median(runs, &Run::syncMs), 2, median(runs, &Run::floorMs), "ms");
            if (!isMain) continue;
            spread("longest input wait, ms", runs, &Run::longestWaitMs);
            spread("memory, MB", runs, &Run::megabytes);
            report.atMost(
                "longest wait from a mouse move to its frame, signing in to 2,000 rooms" + way.where,
                median(runs, &Run::longestWaitMs), 50, "ms");
            report.atMost(
                "memory 10 s after the first sync of 2,000 rooms, beyond " + way.memoryReference + way.where,
                median(runs, &Run::megabytes), 100, "MB");
        }
    }
    return report.exitCode();
}
