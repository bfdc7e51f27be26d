#pragma once

#include <functional>
#include <optional>

#include "base/observable.h"
#include "base/task.h"

namespace ostrel {

/// An answer that has to be asked for. It is asked for at once, and stays while it is asked for again.
template <typename T>
class Fetched : public ObservableBase {
public:
    explicit Fetched(std::function<Task<T>()> fetch) : _fetch(std::move(fetch)) { invalidate(); }

    /// Absent until the first answer, and after a failure.
    const std::optional<T>& value() const { return _value; }
    /// Null unless the last attempt has failed.
    const std::exception_ptr& error() const { return _error; }

    /// Asks again. Requests never overlap: calls during one lead to a single further one.
    Detached invalidate() {
        _isStale = true;
        if (std::exchange(_isFetching, true)) co_return;
        while (std::exchange(_isStale, false)) {
            try {
                _value = co_await _fetch();
                _error = nullptr;
            } catch (const std::exception&) {
                _value.reset();
                _error = std::current_exception();
            }
            emit changed();
        }
        _isFetching = false;
    }

private:
    std::function<Task<T>()> _fetch;
    std::optional<T> _value;
    std::exception_ptr _error;
    bool _isFetching = false;
    bool _isStale = false;
};

}  // namespace ostrel
