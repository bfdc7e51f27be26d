#pragma once

#include <QThread>
#include <QThreadPool>

#include "base/event_loop.h"
#include "base/task.h"

namespace ostrel {
namespace detail {

/// Wraps `function` as a job for another thread. The job's last act is to send itself back to the main
/// thread, so the task, the result and all that `function` captured are only ever destroyed there.
template <typename Function, typename Result = std::invoke_result_t<Function&>>
std::pair<Task<Result>, std::function<void()>> packageJob(Function function) {
    struct Job {
        Function function;
        Completer<Result> completer = {};
        std::optional<Stored<Result>> value = {};
        std::exception_ptr error = {};
    };
    auto job = std::make_shared<Job>(std::move(function));
    auto task = job->completer.task();
    return {std::move(task), [job = std::move(job)]() mutable {
                try {
                    if constexpr (std::is_void_v<Result>) {
                        job->function();
                        job->value.emplace();
                    } else {
                        job->value.emplace(job->function());
                    }
                } catch (...) {
                    job->error = std::current_exception();
                }
                post([job = std::move(job)] {
                    job->error ? job->completer.fail(job->error)
                               : job->completer.complete(std::move(*job->value));
                });
            }};
}

}  // namespace detail

/// Runs `function` on the shared thread pool. It may outlive the caller, so it captures by value.
template <typename Function>
auto runInBackground(Function function) {
    auto [task, job] = detail::packageJob(std::move(function));
    QThreadPool::globalInstance()->start(std::move(job));
    return std::move(task);
}

/// A thread of its own that runs jobs one after another, in order. Destruction waits for the queued jobs, so
/// they may use members that are declared before the worker.
class Worker {
public:
    explicit Worker(const QString& name);
    Q_DISABLE_COPY_MOVE(Worker)
    ~Worker();

    template <typename Function>
    auto run(Function function) {
        auto [task, job] = detail::packageJob(std::move(function));
        post(_context, std::move(job));
        return std::move(task);
    }

    /// Runs `function` after the jobs given so far, with no result to wait for. May be called by a job, which
    /// then hands back its own result first.
    void enqueue(std::function<void()> function) { post(_context, std::move(function)); }

private:
    QThread _thread;
    QObject _context;
};

}  // namespace ostrel
