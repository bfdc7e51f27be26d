/*
 * Reads the chat preferences from the store into a `ChatPrefs` record and writes single changes
 * back. A setter compares with the record, changes the one key and calls `confirmWrite`; it does
 * not assign to the record itself. The watch set up in the constructor does that, by reading the
 * whole record again, so a change made elsewhere in the store takes the same path as the user's
 * own.
 */
#include "core/prefs/chat_prefs.h"

#include "base/observable.h"
#include "core/view/qml_scope.h"
#include "platform/preference_store.h"

namespace ostrel {
namespace {

constexpr QLatin1String kPrefix("ostrel.chat.");

struct Flag {
    const char* name;
    bool ChatPrefs::* field;
};

// The name is the stored key without its prefix, so renaming one loses sight of the value saved
// under the old name. Each bool field of `ChatPrefs` needs a row: `read` fills just the listed
// ones, and `setFlag` relies on finding its field here.
constexpr Flag kFlags[] = {
    {"showAvatarsInGroups", &ChatPrefs::showAvatarsInGroups},
    {"enterToSend", &ChatPrefs::enterToSend},
    {"sendReadReceipts", &ChatPrefs::sendReadReceipts},
    {"sendTypingNotifications", &ChatPrefs::sendTypingNotifications},
    {"showJoinLeaveEvents", &ChatPrefs::showJoinLeaveEvents},
    {"markdownFormatting", &ChatPrefs::markdownFormatting},
    {"autoplayMedia", &ChatPrefs::autoplayMedia},
    {"autoplayGifs", &ChatPrefs::autoplayGifs},
    {"showSpaceLabelsOnChats", &ChatPrefs::showSpaceLabelsOnChats},
    {"groupIntoSections", &ChatPrefs::groupIntoSections},
    {"showUnreadCountsAsDots", &ChatPrefs::showUnreadCountsAsDots},
    {"ownMessagesOnRight", &ChatPrefs::ownMessagesOnRight},
    {"showSenderColours", &ChatPrefs::showSenderColours},
    {"use24HourTime", &ChatPrefs::use24HourTime},
    {"alwaysShowTimestamps", &ChatPrefs::alwaysShowTimestamps},
    {"showDateSeparators", &ChatPrefs::showDateSeparators},
    {"showLinkPreviews", &ChatPrefs::showLinkPreviews},
    {"showReactions", &ChatPrefs::showReactions},
    {"aiSuggestAutomatically", &ChatPrefs::aiSuggestAutomatically},
    {"sharePresence", &ChatPrefs::sharePresence},
    {"favouriteBreakthrough", &ChatPrefs::favouriteBreakthrough},
    {"notifyLatestOnly", &ChatPrefs::notifyLatestOnly},
    {"notifyHideStale", &ChatPrefs::notifyHideStale},
    {"showReadReceipts", &ChatPrefs::showReadReceipts},
    {"jumpToUnread", &ChatPrefs::jumpToUnread},
    {"enlargeEmojiOnlyMessages", &ChatPrefs::enlargeEmojiOnlyMessages},
    {"confirmBeforeSendingFiles", &ChatPrefs::confirmBeforeSendingFiles},
};

// "enterToSend" becomes "ostrel.chat.enterToSend", which falls under the prefix that the
// controller watches.
QString keyOf(const char* name) {
    return kPrefix + QLatin1String(name);
}

template <typename Choice>
void readChoice(const PreferenceStore& store, const char* name, Choice& field) {
    // Without a stored id the field keeps the default it came with.
    if (const auto id = store.getString(keyOf(name))) field = fromId<Choice>(*id);
}

// Yields whether anything was written, so that the callers confirm just the writes that took
// place.
template <typename Choice>
bool writeChoice(PreferenceStore& store, const char* name, Choice present, Choice value) {
    if (value == present) return false;
    store.setString(keyOf(name), idOf(value));
    return true;
}

}  // namespace

const Provider<ChatPrefsController> chatPrefsProvider([](ProviderScope& scope) {
    return std::make_unique<ChatPrefsController>(scope.get(sharedPreferencesProvider));
});

ChatPrefs ChatPrefs::read(const PreferenceStore& store) {
    ChatPrefs prefs;
    // `prefs` still holds its defaults here, which makes each field its own fallback: with no
    // stored value `showLinkPreviews` stays false and `showReactions` stays true.
    for (const auto& [name, field] : kFlags) prefs.*field = store.getBool(keyOf(name)).value_or(prefs.*field);
    readChoice(store, "bubbleStyle", prefs.bubbleStyle);
    readChoice(store, "homeLayout", prefs.homeLayout);
    readChoice(store, "sortMode", prefs.sortMode);
    readChoice(store, "tileDensity", prefs.tileDensity);
    readChoice(store, "swipeActionLeft", prefs.swipeActionLeft);
    readChoice(store, "swipeActionRight", prefs.swipeActionRight);
    prefs.downloadFolder = store.getString(keyOf("downloadFolder"));
    return prefs;
}

ChatPrefsController::ChatPrefsController(PreferenceStore& store)
    : PrefsHolder(store), _prefs(ChatPrefs::read(store)) {
    // The first read is done in the initialiser list, so this serves later changes. `changed` goes
    // out only when `assign` returns true.
    store.watch(kPrefix, this, [this] {
        if (assign(_prefs, ChatPrefs::read(_store))) emit changed();
    });
}

ChatPrefsController* ChatPrefsController::create(QQmlEngine* engine, QJSEngine*) {
    return singletonFrom(*engine, chatPrefsProvider);
}

void ChatPrefsController::setBubbleStyle(BubbleStyle value) {
    if (writeChoice(_store, "bubbleStyle", _prefs.bubbleStyle, value)) confirmWrite();
}

void ChatPrefsController::setHomeLayout(HomeLayout value) {
    if (writeChoice(_store, "homeLayout", _prefs.homeLayout, value)) confirmWrite();
}

void ChatPrefsController::setSortMode(SortMode value) {
    if (writeChoice(_store, "sortMode", _prefs.sortMode, value)) confirmWrite();
}

void ChatPrefsController::setTileDensity(TileDensity value) {
    if (writeChoice(_store, "tileDensity", _prefs.tileDensity, value)) confirmWrite();
}

void ChatPrefsController::setSwipeActionLeft(RoomSwipeAction value) {
    if (writeChoice(_store, "swipeActionLeft", _prefs.swipeActionLeft, value)) confirmWrite();
}

void ChatPrefsController::setSwipeActionRight(RoomSwipeAction value) {
    if (writeChoice(_store, "swipeActionRight", _prefs.swipeActionRight, value)) confirmWrite();
}

void ChatPrefsController::setDownloadFolder(const std::optional<QString>& folder) {
    if (folder == _prefs.downloadFolder) return;
    // An absent folder is stored as no key at all, which `read` gives back as absent.
    if (folder) {
        _store.setString(keyOf("downloadFolder"), *folder);
    } else {
        _store.remove(keyOf("downloadFolder"));
    }
    confirmWrite();
}

void ChatPrefsController::setFlag(bool ChatPrefs::* field, bool on) {
    if (_prefs.*field == on) return;
    // Searches by member pointer, so turning off `showReactions` stores false under
    // "ostrel.chat.showReactions".
    _store.setBool(keyOf(std::ranges::find(kFlags, field, &Flag::field)->name), on);
    confirmWrite();
}

}  // namespace ostrel
