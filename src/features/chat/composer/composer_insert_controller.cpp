/*
 * Keeps one text-inserting callback per room in a hash, so that a view can type into whichever
 * composer registered for that room last.
 */
#include "features/chat/composer/composer_insert_controller.h"

namespace ostrel {

using matrix::RoomId;

const Provider<ComposerInsertController> composerInsertProvider([](ProviderScope&) {
    return std::make_unique<ComposerInsertController>();
});

void ComposerInsertController::registerComposer(const RoomId& room, const QObject& composer, Insert insert) {
    _composers.insert(room, {&composer, std::move(insert)});
}

void ComposerInsertController::unregisterComposer(const RoomId& room, const QObject& composer) {
    if (_composers.value(room).composer == &composer) _composers.remove(room);
}

bool ComposerInsertController::insert(const RoomId& room, const QString& text) const {
    // The registration is copied, so the callback stays intact even if it changes the hash while
    // it runs.
    const Registration registration = _composers.value(room);
    if (!registration.composer) return false;
    registration.insert(text);
    return true;
}

}  // namespace ostrel
