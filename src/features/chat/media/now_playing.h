#pragma once

#include "base/observable.h"
#include "base/provider.h"
#include "matrix/ids.h"

namespace ostrel {

/// The voice or audio message that is playing; empty when none is. A player that starts sets its own id, and
/// stops when it sees another.
class NowPlaying : public Observable<matrix::EventId> {
public:
    /// Says that `id` has stopped. Does nothing once another message has taken over.
    void release(const matrix::EventId& id);
};

extern const Provider<NowPlaying> nowPlayingProvider;

}  // namespace ostrel
