/*
 * Remembers answers and failures in two separate lists, keyed by room and message and limited to
 * 64 entries each. Storing an answer clears a failure of the same message, so failedRecently turns
 * false at once.
 */
#include "features/chat/suggestion_cache.h"

namespace ostrel {

using matrix::EventId;
using matrix::RoomId;

const Provider<SuggestionCache> suggestionCacheProvider([](ProviderScope& scope) {
    return std::make_unique<SuggestionCache>(scope.get(clockProvider));
});

std::optional<QStringList> SuggestionCache::answerFor(const RoomId& room, const EventId& message) const {
    const auto answer = std::ranges::find(_answers, Key(room, message), &Entry<QStringList>::key);
    return answer == _answers.end() ? std::nullopt : std::optional(answer->value);
}

void SuggestionCache::store(const RoomId& room, const EventId& message, QStringList suggestions) {
    const Key key(room, message);
    const auto hasKey = [&](const auto& entry) { return entry.key == key; };
    _failures.removeIf(hasKey);
    // Removing the old entry before appending moves a renewed answer to the end, so that the one
    // stored longest ago is dropped first. Looking an answer up does not renew it.
    _answers.removeIf(hasKey);
    _answers.append({key, std::move(suggestions)});
    if (_answers.size() > kCapacity) _answers.removeFirst();
}

void SuggestionCache::storeFailure(const RoomId& room, const EventId& message) {
    const Key key(room, message);
    if (const auto known = std::ranges::find(_failures, key, &Entry<Duration>::key);
        known != _failures.end()) {
        known->value = _clock.elapsed();
        return;
    }
    _failures.append({key, _clock.elapsed()});
    if (_failures.size() > kCapacity) _failures.removeFirst();
}

bool SuggestionCache::failedRecently(const RoomId& room, const EventId& message) const {
    const auto failure = std::ranges::find(_failures, Key(room, message), &Entry<Duration>::key);
    // Age is judged on reading, and an expired entry stays in the list. A failure stored at 5
    // minutes on the clock counts until just before 15.
    return failure != _failures.end() && _clock.elapsed() - failure->value < kFailureMemory;
}

}  // namespace ostrel
