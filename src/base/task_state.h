#pragma once

// The machinery behind `Task`. Include base/task.h, not this file.

#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QVarLengthArray>

#include "base/error.h"

namespace ostrel::detail {

/// The outcome of a task, shared between whoever produces it and those who wait for it.
class TaskStateBase {
public:
    TaskStateBase() = default;
    Q_DISABLE_COPY_MOVE(TaskStateBase)
    ~TaskStateBase();

    bool isFinished() const { return _finished; }
    void whenFinished(std::function<void()> waiter) { _waiters.push_back(std::move(waiter)); }
    void rethrowFailure();
    void wakeWaiters();

    /// Wakes the waiters on the next turn of the event loop; a state without an outcome is cancelled.
    static void wakeLater(std::shared_ptr<TaskStateBase> state);

    std::exception_ptr error;
    bool hasOutcome = false;
    bool isShared = false;  ///< Several `Task`s name this state, so none may move the value out.

private:
    std::vector<std::function<void()>> _waiters;
    bool _finished = false;
    bool _observed = false;
};

template <typename T>
using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <typename T>
struct TaskState : TaskStateBase {
    T takeResult() {
        rethrowFailure();
        if constexpr (!std::is_void_v<T>) {
            if constexpr (std::copy_constructible<T>) {
                if (isShared) return *value;
            }
            return std::move(*value);
        }
    }

    std::optional<Stored<T>> value;
};

/// The objects that a coroutine cannot run without.
class Owners {
public:
    template <typename... Arguments>
    explicit Owners(Arguments&... arguments) {
        (watch(arguments), ...);
    }

    bool areAlive() const;

private:
    template <typename Argument>
    void watch(Argument& argument) {
        if constexpr (std::derived_from<Argument, QObject>) _objects.append(&argument);
    }

    QVarLengthArray<QPointer<const QObject>, 2> _objects;
};

/// Suspends until `awaited` is finished, then resumes the coroutine, or destroys it if an owner is gone.
template <typename T>
struct Awaiter {
    bool await_ready() const { return awaited->isFinished() && owners.areAlive(); }

    void await_suspend(std::coroutine_handle<> coroutine) const {
        if (awaited->isFinished()) return coroutine.destroy();
        awaited->whenFinished(
            [coroutine, &owners = owners] { owners.areAlive() ? coroutine.resume() : coroutine.destroy(); });
    }

    T await_resume() const { return awaited->takeResult(); }

    std::shared_ptr<TaskState<T>> awaited;
    const Owners& owners;
};

/// Frees the coroutine's frame first, so that waiters continue only after its locals and arguments are gone.
struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> coroutine) noexcept;
    void await_resume() const noexcept {}

    std::shared_ptr<TaskStateBase> state;
};

}  // namespace ostrel::detail
