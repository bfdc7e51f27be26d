/*
 * Provides the composer's slots, which start out with every function empty.
 */
#include "features/chat/composer/composer_slots.h"

namespace ostrel {

const Provider<ComposerSlots> composerSlotsProvider([](ProviderScope&) {
    return std::make_unique<ComposerSlots>();
});

}  // namespace ostrel
