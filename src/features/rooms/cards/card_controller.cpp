/*
 * Turns what a subclass describes into the state that QML reads, and signals only when that state
 * has changed.
 */
#include "features/rooms/cards/card_controller.h"

#include "core/l10n/catalogue.h"

namespace ostrel {

CardController::CardController() {
    connect(&Strings::installed(), &ObservableBase::changed, this, &CardController::refresh);
}

void CardController::refresh() {
    const CardContent content = describe();
    const bool toggled = assign(_shown, !content.title.isEmpty());
    // A card that hides skips the content and signals through toggled alone.
    if ((_shown && assign(_content, content)) || toggled) emit changed();
}

}  // namespace ostrel
