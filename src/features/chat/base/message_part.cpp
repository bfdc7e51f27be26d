/*
 * Hands a reused QML part its next message: `restart` runs only when the identity differs,
 * `refresh` follows for any difference, and the signals go out last.
 */
#include "features/chat/base/message_part.h"

#include "core/l10n/catalogue.h"
#include "core/view/qml_scope.h"

namespace ostrel {

void MessagePart::classBegin() {
    bind(scopeOf(*qmlEngine(this)));
    connect(&Strings::installed(), &ObservableBase::changed, this, &MessagePart::changed);
}

void MessagePart::setView(const MessageView& view) {
    if (view == _view || !view.displayEvent || !accepts(view)) return;
    const bool isAnother = view.identity != _view.identity;
    _view = view;
    if (isAnother) renew();
    refresh();
    emit viewChanged();
    emit changed();
}

void MessagePart::renew() {
    // Raised before `restart`, so that work begun there already carries the new generation.
    ++_generation;
    restart();
}

}  // namespace ostrel
