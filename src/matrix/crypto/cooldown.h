#pragma once

#include <QHash>

#include "base/clock.h"

namespace ostrel::matrix {

/// Remembers what has just been tried, so that it is left alone for a while.
template <typename Key>
class Cooldown {
public:
    Cooldown(Clock& clock, Duration length) : _clock(clock), _length(length) {}

    void start(const Key& key) { _ends.insert(key, _clock.elapsed() + _length); }
    bool covers(const Key& key) const { return _ends.contains(key) && _clock.elapsed() < _ends.value(key); }

private:
    Clock& _clock;
    Duration _length;
    QHash<Key, Duration> _ends;
};

}  // namespace ostrel::matrix
