#include "features/chat/composer/draft_store.h"

#include "platform/preference_store.h"

namespace ostrel {
namespace {

QString draftKey(const matrix::RoomId& room) {
    return "chat.draft." + room.toString();
}

}  // namespace

const Provider<DraftStore> draftStoreProvider([](ProviderScope& scope) {
    return std::make_unique<DraftStore>(scope.get(sharedPreferencesProvider));
});

QString DraftStore::read(const matrix::RoomId& room) const {
    return _staged.value(room, _store.getString(draftKey(room)).value_or(QString()));
}

void DraftStore::write(const matrix::RoomId& room, const QString& text) {
    _staged.remove(room);
    if (text.trimmed().isEmpty()) return _store.remove(draftKey(room));
    _store.setString(draftKey(room), text);
}

void DraftStore::commit(const matrix::RoomId& room) {
    if (_staged.contains(room)) write(room, _staged.value(room));
}

}  // namespace ostrel
