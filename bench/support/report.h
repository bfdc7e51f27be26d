#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QString>
#include <QTimer>

namespace ostrel::bench {

/// Prints each figure beside its target, and remembers whether all were met.
class Report {
public:
    void atMost(const std::string& what, double figure, double limit, const std::string& unit);

    /// The target is `factor` times a `reference` that was measured in the same run.
    void atMostTimes(const std::string& what, double figure, double factor, double reference,
                     const std::string& unit);

    int exitCode() const { return _missed ? 1 : 0; }

private:
    const char* judge(bool met);

    bool _missed = false;
};

double millisecondsOf(const std::function<void()>& work);

/// The processor time that the calling thread spends on `work`, which other processes do not disturb.
double threadMillisecondsOf(const std::function<void()>& work);

/// `fraction` 0.5 gives the median.
double percentile(std::vector<double> samples, double fraction);

double residentMegabytes(qint64 processId);
/// Has the system read `program`, and the library and assets in its folder "data", from the disk again when
/// they are next used, as it reads an installed program's. A file that was just written stays in memory in
/// blocks of up to 2 MB, each of which a process maps whole however little of it it reads: a program that
/// was just built would seem to hold megabytes more than an empty window, whose libraries were read from the
/// disk.
void readFromDiskAgain(const QString& program);
/// The most that the process has held resident at once since it started (its high-water mark).
double peakResidentMegabytes(qint64 processId);
/// The processor time that a process has used so far, in user and system mode.
double processorSeconds(qint64 processId);

/// Measures for how long the event loop is held at most while this object exists.
class StallMeter {
public:
    StallMeter();
    double longestMs() const;

private:
    QTimer _heartbeat;
    QElapsedTimer _sinceBeat;
    double _longestMs = 0;
};

}  // namespace ostrel::bench
