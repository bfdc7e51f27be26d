/*
 * Keeps the defaults for new chats, two for encryption and one for bridge invites, in step with
 * the preference store. The record is filled at construction and replaced when the watch on the
 * prefix reports a change. A setter only rewrites its key and starts `confirmWrite`, so the new
 * value reaches `_prefs` through the watch.
 */
#include "core/prefs/new_chat_prefs.h"

#include "base/observable.h"
#include "core/view/qml_scope.h"
#include "platform/preference_store.h"

namespace ostrel {
namespace {

constexpr QLatin1String kPrefix("ostrel.chat.");
constexpr QLatin1String kEncryptNewDirectChatsKey("ostrel.chat.encryptNewDirectChats");
constexpr QLatin1String kEncryptNewRoomsKey("ostrel.chat.encryptNewRooms");
constexpr QLatin1String kAutoAcceptBridgeInvitesKey("ostrel.chat.autoAcceptBridgeInvites");

}  // namespace

const Provider<NewChatPrefsController> newChatPrefsProvider([](ProviderScope& scope) {
    return std::make_unique<NewChatPrefsController>(scope.get(sharedPreferencesProvider));
});

// Each key falls back on its own, so a store holding only one of them still gives a complete
// record.
NewChatPrefs NewChatPrefs::read(const PreferenceStore& store) {
    const NewChatPrefs defaults;
    return {
        .encryptNewDirectChats =
            store.getBool(kEncryptNewDirectChatsKey).value_or(defaults.encryptNewDirectChats),
        .encryptNewRooms = store.getBool(kEncryptNewRoomsKey).value_or(defaults.encryptNewRooms),
        .autoAcceptBridgeInvites =
            store.getBool(kAutoAcceptBridgeInvitesKey).value_or(defaults.autoAcceptBridgeInvites),
    };
}

NewChatPrefsController::NewChatPrefsController(PreferenceStore& store)
    : PrefsHolder(store), _prefs(NewChatPrefs::read(store)) {
    store.watch(kPrefix, this, [this] {
        // A change under the prefix that leaves these three values as they were emits nothing, so
        // QML bindings are not evaluated again.
        if (assign(_prefs, NewChatPrefs::read(_store))) emit changed();
    });
}

NewChatPrefsController* NewChatPrefsController::create(QQmlEngine* engine, QJSEngine*) {
    return singletonFrom(*engine, newChatPrefsProvider);
}

void NewChatPrefsController::setEncryptNewDirectChats(bool on) {
    // The write comes before `confirmWrite`, so that the flush it waits for covers this value.
    _store.rewrite(kEncryptNewDirectChatsKey, on);
    confirmWrite();
}

void NewChatPrefsController::setEncryptNewRooms(bool on) {
    _store.rewrite(kEncryptNewRoomsKey, on);
    confirmWrite();
}

void NewChatPrefsController::setAutoAcceptBridgeInvites(bool on) {
    _store.rewrite(kAutoAcceptBridgeInvitesKey, on);
    confirmWrite();
}

}  // namespace ostrel
