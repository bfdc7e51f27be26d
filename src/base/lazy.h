#pragma once

#include <atomic>
#include <memory>

namespace ostrel {

/// A value that is made on first use and then kept, for one that is costly to make and often never needed.
/// Reading is safe on any thread: two threads that ask at once may both make it, and one result is kept.
///
/// A copy starts without the value, since what it is made from may change in the copy.
template <typename T>
class Lazy {
public:
    Lazy() = default;
    Lazy(const Lazy& /*other*/) {}
    Lazy& operator=(const Lazy& other) {
        if (this != &other) delete _value.exchange(nullptr);
        return *this;
    }
    ~Lazy() { delete _value.load(); }

    /// The value, made by `make` if this is the first use.
    template <typename Make>
    const T& get(Make make) const {
        if (const T* value = _value.load(std::memory_order_acquire)) return *value;
        auto made = std::make_unique<const T>(make());
        const T* held = nullptr;
        if (_value.compare_exchange_strong(held, made.get(), std::memory_order_acq_rel))
            return *made.release();
        return *held;
    }

private:
    mutable std::atomic<const T*> _value = nullptr;
};

}  // namespace ostrel
