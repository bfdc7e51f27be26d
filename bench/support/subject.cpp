/*
 * Runs a program as a child process that prints one line per frame: the constructor uses up the
 * first line to get the start time, and framesWithin counts those that follow.
 */
#include "support/subject.h"

#include "base/error.h"
#include "support/report.h"

namespace ostrel::bench {

Subject::Subject(const QString& program, const QProcessEnvironment& environment) {
    _process.setProcessEnvironment(environment);
    // Subtracted from the child's figure, so both must be nanoseconds of the same monotonic clock.
    const auto start = std::chrono::steady_clock::now().time_since_epoch();
    _process.start(program, {});
    while (!_process.canReadLine()) {
        if (!_process.waitForReadyRead())
            throw Error(program + " drew nothing: " + QString::fromUtf8(_process.readAllStandardError()));
    }
    const std::chrono::nanoseconds painted(_process.readLine().trimmed().toLongLong());
    _startMs = std::chrono::duration<double, std::milli>(painted - start).count();
}

Subject::~Subject() {
    _process.kill();
    _process.waitForFinished();
}

double Subject::megabytes() const {
    return residentMegabytes(_process.processId());
}

double Subject::processorSeconds() const {
    return bench::processorSeconds(_process.processId());
}

qsizetype Subject::framesWithin(Duration time) {
    // Waiting for an end that should not come is how the time passes.
    if (_process.waitForFinished(static_cast<int>(time.count()))) throw Error("The program has ended");
    return _process.readAllStandardOutput().count('\n');
}

}  // namespace ostrel::bench
