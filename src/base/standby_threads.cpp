/*
 * Starts threads that each block on a future until their one job comes.
 */
#include "base/standby_threads.h"

#include <stdexcept>
#include <thread>

namespace ostrel {

StandbyThreads::StandbyThreads(qsizetype count) : _jobs(count) {
    for (auto& job : _jobs) {
        std::thread([coming = job.get_future()]() mutable {
            if (const std::function<void()> job = coming.get()) job();
        }).detach();
    }
}

StandbyThreads::~StandbyThreads() {
    // An empty function lets a thread end quietly; a promise destroyed unset would make `get`
    // throw there and terminate the program.
    for (; _given < std::ssize(_jobs); ++_given) _jobs[_given].set_value({});
}

void StandbyThreads::give(std::function<void()> job) {
    if (idle() == 0) throw std::logic_error("No standby thread is left");
    _jobs[_given++].set_value(std::move(job));
}

}  // namespace ostrel
