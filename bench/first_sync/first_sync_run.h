#pragma once

#include "base/clock.h"

namespace ostrel::bench {

/// After the first sync the window takes in what came: delegates, the first screen's rest, the collector.
constexpr Duration kAfterSync = 2s;
/// Memory is read this long after the first sync.
constexpr Duration kSettling = 10s;

/// The figures of one sign-in.
struct Run {
    double floorMs = 0;
    double syncMs = 0;
    double longestWaitMs = 0;
    double megabytes = 0;
    double peakMegabytes = 0;
};

/// What a run measures besides the time of the sync.
struct Measures {
    bool memory = false;
    bool inputWait = false;
};

/// Signs in from the sign-in screen to an account of `rooms` rooms, with the application in this process;
/// the memory is what it adds to the sign-in screen.
Run measureInProcess(int rooms, Measures measures);
/// The same with the program `ostrel` in a process of its own, typed into and timed from outside; the memory
/// is what it takes beyond an empty Qt Quick window, and its peak all that it held at once. The wait for
/// input is measured in a sign-in of its own.
Run measureProgram(int rooms, Measures measures);

/// Runs the event loop for `time`.
void pass(Duration time);

}  // namespace ostrel::bench
