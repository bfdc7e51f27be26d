#pragma once

#include <utility>

#include "base/task_state.h"

namespace ostrel {

/// The result of asynchronous work, and the return type of our coroutines. Main thread only.
///
/// A coroutine starts at once and runs whether or not its task is kept. A copy of a task awaits the same
/// work, which is how several callers share one request in flight.
///
/// **Owners.** Every `QObject` that a coroutine takes by reference, `*this` included, owns it. Once an owner
/// is destroyed the coroutine never resumes: its locals are destroyed, and whoever awaits it gets
/// `Cancelled`. All other arguments are taken by value, since the caller's frame is gone after the first
/// suspension.
///
/// **Fire and forget.** Work that nobody awaits, such as a slot or a `Q_INVOKABLE`, returns `Detached`.
template <typename T = void>
class [[nodiscard]] Task {
public:
    explicit Task(std::shared_ptr<detail::TaskState<T>> state) : _state(std::move(state)) {}
    Task(const Task& other) : _state(other._state) { _state->isShared = true; }
    Task(Task&&) noexcept = default;
    Task& operator=(Task other) noexcept {
        _state = std::move(other._state);
        return *this;
    }

    bool isFinished() const { return _state->isFinished(); }

    /// The value of a finished task; throws its failure.
    T result() && {
        Q_ASSERT(isFinished());
        return _state->takeResult();
    }

    /// Says that nobody will await this task. The work goes on.
    void detach() && { _state.reset(); }

    detail::Awaiter<T> awaitedBy(const detail::Owners& owners) && { return {std::move(_state), owners}; }

private:
    std::shared_ptr<detail::TaskState<T>> _state;
};

/// The return type of a coroutine that nobody awaits: a slot, a `Q_INVOKABLE`, or work that a `QObject`
/// starts and leaves to itself. It carries nothing; the name tells a caller, and a grep, that the call
/// returns at the first suspension while the work goes on.
///
/// It is a `Task` in all else. Its first parameter must be a `QObject`, which for a member is `*this`: it and
/// the other `QObject`s taken by reference own the coroutine, which never resumes once one of them is gone. A
/// failure goes to `reportUncaught`, since nobody awaits it.
///
/// moc and QML take it as any return type: QML calls such a `Q_INVOKABLE` and ignores what it gets.
class Detached {};

/// Finishes a task by hand: the bridge from callbacks and signals to `co_await`.
///
/// Copies finish the same task, and the first outcome counts. Waiters continue in a later turn of the event
/// loop, never inside the call. When the last copy goes without an outcome, the task is cancelled.
template <typename T = void>
class Completer {
public:
    /// Call it once; copy the task to share it.
    Task<T> task() const { return Task<T>(_link->state); }
    bool isCompleted() const { return _link->state->hasOutcome; }

    void complete(detail::Stored<T> value) const {
        if (isCompleted()) return;
        _link->state->value.emplace(std::move(value));
        finish();
    }

    void complete() const
        requires std::is_void_v<T>
    {
        complete({});
    }

    void fail(std::exception_ptr error) const {
        if (isCompleted()) return;
        _link->state->error = std::move(error);
        finish();
    }

    void fail(const std::derived_from<std::exception> auto& error) const {
        fail(std::make_exception_ptr(error));
    }

private:
    struct Link {
        ~Link() {
            if (!state->hasOutcome) detail::TaskStateBase::wakeLater(state);
        }
        std::shared_ptr<detail::TaskState<T>> state = std::make_shared<detail::TaskState<T>>();
    };

    void finish() const {
        _link->state->hasOutcome = true;
        detail::TaskStateBase::wakeLater(_link->state);
    }

    std::shared_ptr<Link> _link = std::make_shared<Link>();
};

/// Runs `function` at the end of the scope, unless `owner` is gone by then. In a coroutine this takes the
/// place of `qScopeGuard`, which would also run when the coroutine is unwound after its owner's death.
template <std::invocable Function>
class [[nodiscard]] Finally {
public:
    Finally(const QObject* owner, Function function) : _owner(owner), _function(std::move(function)) {}
    Q_DISABLE_COPY_MOVE(Finally)
    ~Finally() {
        if (_owner) runGuarded(_function);
    }

private:
    QPointer<const QObject> _owner;
    Function _function;
};

namespace detail {

template <typename T>
class PromiseBase {
public:
    template <typename... Arguments>
    explicit PromiseBase(Arguments&... arguments) : _owners(arguments...) {}

    ~PromiseBase() {
        if (_state) TaskStateBase::wakeLater(std::move(_state));
    }

    Task<T> get_return_object() { return Task<T>(_state); }
    std::suspend_never initial_suspend() noexcept { return {}; }
    void unhandled_exception() { _state->error = std::current_exception(); }

    FinalAwaiter final_suspend() noexcept {
        _state->hasOutcome = true;
        return {std::move(_state)};
    }

    template <typename U>
    Awaiter<U> await_transform(Task<U> task) {
        return std::move(task).awaitedBy(_owners);
    }

protected:
    std::shared_ptr<TaskState<T>> _state = std::make_shared<TaskState<T>>();

private:
    Owners _owners;
};

template <typename T>
struct Promise : PromiseBase<T> {
    using PromiseBase<T>::PromiseBase;
    void return_value(T value) { this->_state->value.emplace(std::move(value)); }
};

template <>
struct Promise<void> : PromiseBase<void> {
    using PromiseBase::PromiseBase;
    void return_void() {}
};

struct DetachedPromise : Promise<void> {
    using Promise::Promise;
    Detached get_return_object() { return {}; }
};

/// Only these references can bind to a temporary, which dies at the coroutine's first suspension.
template <typename Argument>
concept MayDangle = std::is_rvalue_reference_v<Argument> ||
                    (std::is_reference_v<Argument> && std::is_const_v<std::remove_reference_t<Argument>> &&
                     !std::derived_from<std::remove_cvref_t<Argument>, QObject>);

/// The first argument is exempt, because it may be the `*this` of a const member.
template <typename PromiseType, typename First = void, typename... Rest>
struct CheckedTraits {
    static_assert(!(MayDangle<Rest> || ...), "A coroutine takes its arguments by value");
    using promise_type = PromiseType;
};

}  // namespace detail
}  // namespace ostrel

template <typename T, typename... Arguments>
struct std::coroutine_traits<ostrel::Task<T>, Arguments...>
    : ostrel::detail::CheckedTraits<ostrel::detail::Promise<T>, Arguments...> {};

template <typename... Arguments>
struct std::coroutine_traits<ostrel::Detached, Arguments...> {
    static_assert(sizeof...(Arguments) < 0, "A detached coroutine takes the QObject that owns it first");
};

template <std::derived_from<QObject> Owner, typename... Arguments>
struct std::coroutine_traits<ostrel::Detached, Owner&, Arguments...>
    : ostrel::detail::CheckedTraits<ostrel::detail::DetachedPromise, Owner&, Arguments...> {};
