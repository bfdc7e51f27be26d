#pragma once

#include <concepts>
#include <utility>

#include <QObject>

namespace ostrel {

class ObservableBase : public QObject {
    Q_OBJECT

signals:
    void changed();
};

/// A value that tells its watchers when it changes: what a provider offers for plain state.
template <typename T>
class Observable : public ObservableBase {
public:
    explicit Observable(T value = T()) : _value(std::move(value)) {}

    const T& get() const { return _value; }

    void set(T value) {
        if (value == _value) return;
        _value = std::move(value);
        emit changed();
    }

    /// Calls `watcher` with the value now and after each change, for as long as `context` lives.
    void watch(const QObject* context, std::invocable<const T&> auto watcher) const {
        connect(this, &ObservableBase::changed, context, [this, watcher] { watcher(_value); });
        watcher(_value);
    }

private:
    T _value;
};

/// The body of a property's setter: `if (assign(_busy, busy)) emit busyChanged();`
template <typename T>
[[nodiscard]] bool assign(T& field, std::type_identity_t<T> value) {
    if (field == value) return false;
    field = std::move(value);
    return true;
}

}  // namespace ostrel
