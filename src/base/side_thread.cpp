/*
 * Passes jobs to one thread through `_job`, which `run` sets and `serve` clears under one mutex.
 */
#include "base/side_thread.h"

namespace ostrel {

SideThread::SideThread() : _thread([this] { serve(); }) {}

SideThread::~SideThread() {
    {
        const std::scoped_lock lock(_mutex);
        _stopping = true;
    }
    _changed.notify_all();
    _thread.join();
}

void SideThread::run(const std::function<void()>& job) {
    std::unique_lock lock(_mutex);
    _job = &job;
    _changed.notify_all();
    _changed.wait(lock, [this] { return _job == nullptr; });
    // Emptied as it is thrown, or the next `run` would throw it again.
    if (_failure) std::rethrow_exception(std::exchange(_failure, nullptr));
}

void SideThread::serve() {
    std::unique_lock lock(_mutex);
    while (true) {
        _changed.wait(lock, [this] { return _job || _stopping; });
        if (!_job) return;
        // The mutex stays held while the job runs, so a job must not call `run` on its own thread.
        try {
            (*_job)();
        } catch (...) {
            _failure = std::current_exception();
        }
        _job = nullptr;
        _changed.notify_all();
    }
}

}  // namespace ostrel
