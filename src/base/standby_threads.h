#pragma once

#include <functional>
#include <future>
#include <memory>
#include <vector>

#include <QtGlobal>

namespace ostrel {

/// Threads that are started now and each run one job that comes later, then end. While a library loads, the
/// system's loader holds back every thread that starts, so work that is due then finds its threads running
/// already. Destruction ends the threads that got no job and waits for none: whoever gives a job waits for
/// its result.
class StandbyThreads {
public:
    explicit StandbyThreads(qsizetype count);
    Q_DISABLE_COPY_MOVE(StandbyThreads)
    ~StandbyThreads();

    /// The threads that have no job yet.
    qsizetype idle() const { return std::ssize(_jobs) - _given; }

    /// Runs `job` on a thread that has none yet. Throws if none is idle.
    template <typename Function>
    auto run(Function job) {
        auto task = std::make_shared<std::packaged_task<std::invoke_result_t<Function&>()>>(std::move(job));
        auto result = task->get_future();
        give([task = std::move(task)] { (*task)(); });
        return result;
    }

private:
    void give(std::function<void()> job);

    std::vector<std::promise<std::function<void()>>> _jobs;
    qsizetype _given = 0;
};

}  // namespace ostrel
