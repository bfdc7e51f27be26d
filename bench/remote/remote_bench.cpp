// Remote control at the rate the sharer accepts, 300 inputs a second: how late each pointer move of this
// process, the controller, is played through XTest by a second Ostrel process, the sharer, across the call's
// data channel on the media server, and whether any is lost. Both processes read the same monotonic clock.
// Calls need a network of their own, so the program moves itself into one first.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>

#include <QCoreApplication>
#include <QTimer>

#include "remote_rig/remote_rig.h"
#include "support/await.h"
#include "support/report.h"

namespace ostrel::bench {
namespace {

using namespace call;

constexpr int kRate = 300;
constexpr int kInputs = 1500;
/// Positions that tell the moves apart: the n-th goes to x = n / kSpread.
constexpr double kSpread = 2000;

qint64 monotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void measure(Report& report) {
    test::RemoteRig rig;
    rig.grant();
    std::vector<qint64> sent(kInputs, 0);
    std::map<int, qint64> played;
    rig.onLine = [&](const Json& line) {
        if (line["injected"].toString() != "move") return;
        const int index = int(std::lround(line["x"].toDouble() * kSpread));
        if (index >= 0 && index < kInputs && !played.contains(index)) played[index] = line["ns"].toInt();
    };

    // Each millisecond sends the moves that are due, so that they go out at 300 a second, evenly.
    int next = 0;
    const qint64 start = monotonicNs();
    QTimer pace;
    pace.setTimerType(Qt::PreciseTimer);
    QObject::connect(&pace, &QTimer::timeout, [&] {
        const qint64 due = (monotonicNs() - start) * kRate / 1'000'000'000;
        while (next < kInputs && next <= due) {
            sent[size_t(next)] = monotonicNs();
            rig.controller().sendInput({RcPointerMove{next / kSpread, 0.5}});
            ++next;
        }
        if (next == kInputs) pace.stop();
    });
    pace.start(1);
    (void)test::eventually([&] { return next == kInputs && int(played.size()) == kInputs; }, 20s);

    std::vector<double> delays;
    for (const auto& [index, at] : played) delays.push_back(double(at - sent[size_t(index)]) / 1e6);
    const double seconds = double(sent.back() - sent.front()) / 1e9;
    std::cout << "Sent " << kInputs << " moves in " << seconds << " s (" << (kInputs - 1) / seconds
              << " a second); played " << played.size() << "; delay median " << percentile(delays, 0.5)
              << " ms, 99th percentile " << percentile(delays, 0.99) << " ms\n";
    report.atMost("Moves lost between the controller and the sharer's injection",
                  double(kInputs - played.size()), 0, "");
    report.atMost("From the controller's input to its injection at the sharer, the longest",
                  percentile(delays, 1), 30, "ms");
}

}  // namespace
}  // namespace ostrel::bench

int main(int argc, char** argv) {
    if (!std::getenv("OSTREL_PRIVATE_NETWORK")) {
        setenv("OSTREL_PRIVATE_NETWORK", "1", 1);
        std::vector<char*> arguments{
            const_cast<char*>(OSTREL_SOURCE_DIR "/tests/support/in_private_network")};
        for (int i = 0; i < argc; ++i) arguments.push_back(argv[i]);
        arguments.push_back(nullptr);
        execv(arguments[0], arguments.data());
        std::perror("in_private_network");
        return 1;
    }
    QCoreApplication application(argc, argv);
    ostrel::bench::Report report;
    try {
        ostrel::bench::measure(report);
    } catch (const std::exception& error) {
        std::cerr << "The remote-control benchmark failed: " << error.what() << '\n';
        return 1;
    }
    return report.exitCode();
}
