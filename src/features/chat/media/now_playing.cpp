/*
 * Creates the shared record of the playing message and clears it only for the message that still
 * holds it, so a player that stops late cannot wipe out its successor.
 */
#include "features/chat/media/now_playing.h"

namespace ostrel {

const Provider<NowPlaying> nowPlayingProvider([](ProviderScope&) { return std::make_unique<NowPlaying>(); });

void NowPlaying::release(const matrix::EventId& id) {
    if (get() == id) set({});
}

}  // namespace ostrel
