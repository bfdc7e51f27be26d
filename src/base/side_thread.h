#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include <QtGlobal>

namespace ostrel {

/// A thread of its own that runs the caller's jobs one at a time while the caller waits. The allocator gives
/// each thread a heap of its own, so what the jobs make lies apart from what the caller makes: memory that
/// stays can be kept away from memory that goes again, whose pages the allocator can then hand back whole.
class SideThread {
public:
    SideThread();
    Q_DISABLE_COPY_MOVE(SideThread)
    ~SideThread();

    /// Runs `job` on the thread and returns once it is done; what it throws is thrown here.
    void run(const std::function<void()>& job);

private:
    void serve();

    std::mutex _mutex;
    std::condition_variable _changed;
    const std::function<void()>* _job = nullptr;
    std::exception_ptr _failure;
    bool _stopping = false;
    /// Last, so that it starts once the rest is in place.
    std::thread _thread;
};

}  // namespace ostrel
