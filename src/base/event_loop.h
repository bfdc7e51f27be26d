#pragma once

#include <functional>

#include <QObject>

namespace ostrel {

/// Runs `function` on the main thread in a later turn of the event loop. May be called from any thread.
void post(std::function<void()> function);

/// The same on the thread of `context`, unless that is destroyed first.
void post(QObject& context, std::function<void()> function);

/// Folds a burst of requests into one call in the next turn of the event loop.
class CoalescedCall : private QObject {
public:
    explicit CoalescedCall(std::function<void()> function) : _function(std::move(function)) {}

    void request();

    /// Makes a requested call now instead of later.
    void flush();

private:
    std::function<void()> _function;
    bool _requested = false;
};

}  // namespace ostrel
