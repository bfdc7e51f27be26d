#pragma once

#include <QProcess>

#include "base/clock.h"

namespace ostrel::bench {

/// A program of `bench/start_subjects`, which prints the time of each frame once it has drawn what it is
/// there for. Started and waited for until then.
class Subject {
public:
    explicit Subject(const QString& program,
                     const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    ~Subject();

    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;

    /// From the start of the process to the end of that frame.
    double startMs() const { return _startMs; }
    double megabytes() const;
    double processorSeconds() const;

    /// Lets `time` pass, and returns the number of frames since the last call.
    qsizetype framesWithin(Duration time);

private:
    QProcess _process;
    double _startMs = 0;
};

}  // namespace ostrel::bench
