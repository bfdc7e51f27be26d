/*
 * Offers fixed emoji and forwards a picked one through `react`.
 */
#include "features/chat/actions/quick_reactions_controller.h"

namespace ostrel {

QStringList QuickReactionsController::emoji() const {
    // U+FE0F asks for the coloured heart; without it the reaction key would differ.
    return {"👍", "\u2764\uFE0F", "😂", "😮", "😢", "🎉"};
}

// Needs a picker: calling an empty one throws, so check `canPick` first.
Detached QuickReactionsController::pick() {
    if (const auto picked = co_await _pickEmoji()) react(*picked);
}

}  // namespace ostrel
