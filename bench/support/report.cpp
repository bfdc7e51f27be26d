/*
 * Turns raw readings into figures and figures into verdicts. The free functions time a piece of
 * work, or read what the kernel tells of a process under /proc; percentile reduces samples to one
 * figure, and a Report prints it against its target. StallMeter works from within: its timer runs
 * in the event loop of the thread that made it, so whatever holds that loop also delays the timer.
 */
#include "support/report.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/error.h"
#include "base/files.h"

namespace ostrel::bench {
namespace {

constexpr double kNsPerMs = 1e6;

double threadMs() {
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return time.tv_sec * 1e3 + time.tv_nsec / kNsPerMs;
}

}  // namespace

void Report::atMost(const std::string& what, double figure, double limit, const std::string& unit) {
    std::printf("%-6s %s: %.2f %s (at most %g)\n", judge(figure <= limit), what.c_str(), figure, unit.c_str(),
                limit);
    // Output to a pipe is buffered in blocks; flushing shows each verdict even if a later
    // measurement throws.
    std::fflush(stdout);
}

// Judged by the product, so the quotient is only for reading: 5 ms with factor 2 and reference 3
// stays under 6, and prints as 1.67 times.
void Report::atMostTimes(const std::string& what, double figure, double factor, double reference,
                         const std::string& unit) {
    std::printf("%-6s %s: %.2f %s, %.2f times the reference of %.2f (at most %g times)\n",
                judge(figure <= factor * reference), what.c_str(), figure, unit.c_str(), figure / reference,
                reference, factor);
    std::fflush(stdout);
}

// A miss sticks, as later figures can only add to `_missed`.
const char* Report::judge(bool met) {
    _missed |= !met;
    return met ? "ok" : "MISSED";
}

double millisecondsOf(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / kNsPerMs;
}

double threadMillisecondsOf(const std::function<void()>& work) {
    const double start = threadMs();
    work();
    return threadMs() - start;
}

double percentile(std::vector<double> samples, double fraction) {
    std::ranges::sort(samples);
    // The index is cut to a whole number: five samples at 0.5 give 2, the middle one, and 200 give
    // 100, the upper of the middle two. The cap keeps a fraction of 1 on the last sample. Without
    // samples, at() throws.
    return samples.at(std::min<std::size_t>(samples.size() - 1, fraction * samples.size()));
}

double residentMegabytes(qint64 processId) {
    constexpr double kPagesPerMegabyte = 256;
    // The second number in statm counts resident pages, 256 to the megabyte at 4 KB each.
    return readFile(QStringLiteral("/proc/%1/statm").arg(processId)).split(' ').at(1).toDouble() /
           kPagesPerMegabyte;
}

void readFromDiskAgain(const QString& program) {
    const QDir folder = QFileInfo(program).absoluteDir();
    for (const QString& path :
         {program, folder.filePath("data/app.so"), folder.filePath("data/assets.rcc")}) {
        // The canonical path is empty for a file that does not exist, so a missing one ends in the
        // error below.
        const QByteArray file = QFile::encodeName(QFileInfo(path).canonicalFilePath());
        const int descriptor = open(file.constData(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0) throw Error("Cannot read " + path);
        posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED);
        close(descriptor);
    }
}

double peakResidentMegabytes(qint64 processId) {
    constexpr double kKilobytesPerMegabyte = 1024;
    constexpr QByteArrayView kField = "VmHWM:";
    for (const QByteArray& line : readFile(QStringLiteral("/proc/%1/status").arg(processId)).split('\n')) {
        if (line.startsWith(kField))
            return line.mid(kField.size()).trimmed().split(' ').at(0).toDouble() / kKilobytesPerMegabyte;
    }
    throw Error(QStringLiteral("Process %1 tells no peak of its memory").arg(processId));
}

double processorSeconds(qint64 processId) {
    constexpr qsizetype kUserTimeField = 11;  // counted from the one after the program's name
    const QByteArray status = readFile(QStringLiteral("/proc/%1/stat").arg(processId));
    // The name stands in parentheses and may hold spaces or a ')' itself, so fields count from the
    // last one. User time is then at 11 and system time at 12, both in clock ticks.
    const QList<QByteArray> fields = status.mid(status.lastIndexOf(')') + 2).split(' ');
    return (fields[kUserTimeField].toDouble() + fields[kUserTimeField + 1].toDouble()) /
           static_cast<double>(sysconf(_SC_CLK_TCK));
}

StallMeter::StallMeter() {
    _heartbeat.setTimerType(Qt::PreciseTimer);
    _heartbeat.callOnTimeout([this] {
        // Takes in the gap that ends now, so it must come before the restart.
        _longestMs = longestMs();
        _sinceBeat.start();
    });
    _sinceBeat.start();
    _heartbeat.start(1);
}

double StallMeter::longestMs() const {
    // The gap still running counts too, so a hold shows even before the timer fires again.
    return std::max(_longestMs, _sinceBeat.nsecsElapsed() / kNsPerMs);
}

}  // namespace ostrel::bench
