// The first sync after signing in, as a user meets it: in the real window, timed by the server that serves
// it.

#include <atomic>
#include <cstdio>

#include <QTimer>

#include "matrix/sync/sync_loop.h"
#include "support/account_server.h"
#include "support/await.h"
#include "support/input_probe.h"
#include "support/report.h"
#include "support/sync_floor.h"
#include "window/signed_in_app.h"
#include "window/test_display.h"

namespace ostrel::bench {
namespace {

using Clock = std::chrono::steady_clock;

/// After the first sync the window takes in what came: delegates, the first screen's rest, the collector.
constexpr Duration kAfterSync = 2s;
constexpr Duration kSettling = 10s;

/// What the server sees: when it answered the first sync, and when the client asked for the next one, which
/// it does once the first is stored and shown.
struct ServerClock {
    std::atomic<Clock::rep> answered{0};
    std::atomic<Clock::rep> nextAsked{0};

    double ms() const {
        return std::chrono::duration<double, std::milli>(Clock::duration(nextAsked - answered)).count();
    }
};

void serveFirstSync(AccountServer& server, const QByteArray& response, ServerClock& times) {
    server.script([&](test::ScriptedHomeserver& homeserver) {
        homeserver.on("GET", "/sync$", [response, &times](test::Exchange& exchange) {
            const Clock::rep now = Clock::now().time_since_epoch().count();
            if (exchange.request.query("since").isEmpty()) {
                times.answered = now;
                exchange.answer({.body = response});
                return;
            }
            // Held open, as a long poll that brings nothing.
            if (times.nextAsked == 0) times.nextAsked = now;
        });
    });
}

void wait(Duration time) {
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Run {
    double floorMs = 0;
    double syncMs = 0;
    double longestWaitMs = 0;
    double megabytes = 0;
};

/// Signs in from the sign-in screen to an account of `rooms` rooms.
Run measure(int rooms, bool measuresMemory) {
    Run run;
    const QByteArray response = GeneratedAccount(rooms).firstSync();
    run.floorMs = syncFloorMs(response);

    AccountServer server{GeneratedAccount(rooms)};
    test::SignedInApp app(server.user());
    app.TestApp::start();
    test::settle();
    ServerClock times;
    serveFirstSync(server, response, times);
    const double before = residentMegabytes(QCoreApplication::applicationPid());
    {
        const InputProbe probe(app->window());
        app.addAccount(app.user);
        if (!test::eventually([&] { return times.nextAsked != 0; }))
            throw Error("The next sync was not asked");
        wait(kAfterSync);
        run.longestWaitMs = probe.longestMs();
    }
    run.syncMs = times.ms();
    if (measuresMemory) {
        wait(kSettling);
        run.megabytes = residentMegabytes(QCoreApplication::applicationPid()) - before;
    }
    return run;
}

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
    for (const Size& size : {Size{200, 5, "200"}, Size{2000, 3, "2,000"}, Size{10000, 3, "10,000"}}) {
        const bool isMain = size.rooms == 2000;
        std::vector<Run> runs;
        for (int i = 0; i < size.runs; ++i) runs.push_back(measure(size.rooms, isMain));
        spread("floor, ms", runs, &Run::floorMs);
        spread("first sync, ms", runs, &Run::syncMs);
        report.atMostTimes("first sync of " + size.name + " rooms, answer to the next request",
                           median(runs, &Run::syncMs), 2, median(runs, &Run::floorMs), "ms");
        if (!isMain) continue;
        spread("longest input wait, ms", runs, &Run::longestWaitMs);
        spread("memory, MB", runs, &Run::megabytes);
        report.atMost("longest wait from a mouse move to its frame, signing in to 2,000 rooms",
                      median(runs, &Run::longestWaitMs), 50, "ms");
        report.atMost("memory 10 s after the first sync of 2,000 rooms, beyond the sign-in screen",
                      median(runs, &Run::megabytes), 100, "MB");
    }
    return report.exitCode();
}
