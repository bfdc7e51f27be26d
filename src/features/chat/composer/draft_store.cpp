/*
 * Looks up, stages and stores drafts under one preference key per account and room. A read tries
 * the staged text, then the stored one, then a draft without an account, which it moves to the
 * reader's key. Staged text lives only in memory until `commit` passes it to `write`.
 */
#include "features/chat/composer/draft_store.h"

#include "platform/preference_store.h"

namespace ostrel {
namespace {

constexpr QLatin1StringView kPrefix{"chat.draft."};

/// The account's name comes before the room id, where forgetting the slot finds it.
QString draftKey(const QString& account, const matrix::RoomId& room) {
    return kPrefix + account + u'.' + room.toString();
}

/// Where drafts were kept while they belonged to no account.
QString unownedDraftKey(const matrix::RoomId& room) {
    return kPrefix + room.toString();
}

}  // namespace

const Provider<DraftStore> draftStoreProvider([](ProviderScope& scope) {
    return std::make_unique<DraftStore>(scope.get(sharedPreferencesProvider));
});

QString DraftStore::read(const QString& account, const matrix::RoomId& room) {
    const QString key = draftKey(account, room);
    // A staged text wins even when it is empty, so a draft that was just cleared does not come
    // back from the store.
    if (const auto staged = _staged.constFind(key); staged != _staged.constEnd()) return *staged;
    if (const std::optional<QString> own = _store.getString(key)) return *own;

    const QString unownedKey = unownedDraftKey(room);
    const std::optional<QString> unowned = _store.getString(unownedKey);
    if (!unowned) return {};
    _store.setString(key, *unowned);
    _store.remove(unownedKey);
    return *unowned;
}

void DraftStore::write(const QString& account, const matrix::RoomId& room, const QString& text) {
    const QString key = draftKey(account, room);
    // Otherwise `read` would go on giving the older staged text, and a later `commit` would store
    // it over this one.
    _staged.remove(key);
    if (text.trimmed().isEmpty()) return _store.remove(key);
    _store.setString(key, text);
}

void DraftStore::stage(const QString& account, const matrix::RoomId& room, const QString& text) {
    _staged.insert(draftKey(account, room), text);
}

void DraftStore::commit(const QString& account, const matrix::RoomId& room) {
    // `write` removes the staged entry, so it gets a copy of the text and not a reference into the
    // hash.
    if (const auto staged = _staged.constFind(draftKey(account, room)); staged != _staged.constEnd())
        write(account, room, QString(*staged));
}

}  // namespace ostrel
