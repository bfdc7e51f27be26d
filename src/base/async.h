#pragma once

#include <list>

#include "base/clock.h"
#include "base/task.h"

namespace ostrel {

/// Finishes in a later turn of the event loop: long work on the main thread awaits it between slices.
Task<> nextTurn();

/// The next emission of `signal`, with its first argument if it has any. Cancelled if `sender` goes first.
template <typename Sender, typename Base, typename... Arguments>
auto nextSignal(const Sender& sender, void (Base::*signal)(Arguments...)) {
    using Value = std::decay_t<std::tuple_element_t<0, std::tuple<Arguments..., void>>>;
    const Completer<Value> completer;
    const auto connectOnce = [&](auto slot) {
        QObject::connect(&sender, signal, &sender, std::move(slot), Qt::SingleShotConnection);
    };
    if constexpr (std::is_void_v<Value>) {
        connectOnce([completer] { completer.complete(); });
    } else {
        connectOnce([completer](const Value& value) { completer.complete(value); });
    }
    return completer.task();
}

/// Gives `completer` the outcome of `task`, unless it has another one by then.
template <typename T>
Task<> forwardOutcome(Task<T> task, Completer<T> completer) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            completer.complete();
        } else {
            completer.complete(co_await std::move(task));
        }
    } catch (...) {
        completer.fail(std::current_exception());
    }
}

/// The outcome of `task`, or a `TimeoutError` after `limit`. The work itself is not stopped.
template <typename T>
Task<T> withTimeout(Clock& clock, Duration limit, Task<T> task) {
    const Completer<T> first;
    Timer deadline(clock);
    deadline.start(limit, [first] { first.fail(TimeoutError()); });
    forwardOutcome(std::move(task), first).detach();
    co_return co_await first.task();
}

/// Lets coroutines take turns, in the order in which they asked: `const auto turn = co_await _mutex.lock();`
class AsyncMutex : public QObject {
public:
    /// Passes the turn on when its last copy is destroyed.
    using Turn = std::shared_ptr<void>;

    Task<Turn> lock();
    bool isLocked() const { return _locked; }

private:
    Turn makeTurn();
    void unlock();

    /// A list, since a deque allocates half a kilobyte even when empty, and most mutexes never see a queue.
    std::list<Completer<Turn>> _waiting;
    bool _locked = false;
};

}  // namespace ostrel
