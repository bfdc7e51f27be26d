/*
 * Implements the event-loop pause and the hand-over of an AsyncMutex from one coroutine to the
 * next.
 */
#include "base/async.h"

namespace ostrel {

Task<> nextTurn() {
    const Completer<> completer;
    completer.complete();
    return completer.task();
}

Task<AsyncMutex::Turn> AsyncMutex::lock() {
    if (!std::exchange(_locked, true)) co_return makeTurn();
    auto turn = _waiting.emplace_back().task();
    co_return co_await std::move(turn);
}

AsyncMutex::Turn AsyncMutex::makeTurn() {
    // The pointer is null, but the deleter runs all the same, and does nothing if the mutex is
    // already gone.
    return {nullptr, [self = QPointer(this)](void*) {
                if (self) self->unlock();
            }};
}

void AsyncMutex::unlock() {
    // Stays true while somebody waits, so that a newcomer can't slip in before the next in line.
    _locked = !_waiting.empty();
    if (!_locked) return;
    const auto next = std::move(_waiting.front());
    _waiting.pop_front();
    next.complete(makeTurn());
}

}  // namespace ostrel
