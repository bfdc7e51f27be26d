#pragma once

#include <optional>

#include <QList>
#include <QStringList>

#include "base/clock.h"
#include "matrix/ids.h"

namespace ostrel {

/// The replies that were suggested for recent messages, and the messages for which that has just failed.
class SuggestionCache {
public:
    static constexpr qsizetype kCapacity = 64;
    static constexpr auto kFailureMemory = 10min;

    explicit SuggestionCache(Clock& clock) : _clock(clock) {}

    std::optional<QStringList> answerFor(const matrix::RoomId& room, const matrix::EventId& message) const;
    void store(const matrix::RoomId& room, const matrix::EventId& message, QStringList suggestions);
    void storeFailure(const matrix::RoomId& room, const matrix::EventId& message);
    bool failedRecently(const matrix::RoomId& room, const matrix::EventId& message) const;

private:
    using Key = std::pair<matrix::RoomId, matrix::EventId>;

    template <typename Value>
    struct Entry {
        Key key;
        Value value;
    };

    Clock& _clock;
    /// Both oldest first.
    QList<Entry<QStringList>> _answers;
    QList<Entry<Duration>> _failures;
};

extern const Provider<SuggestionCache> suggestionCacheProvider;

}  // namespace ostrel
