/*
 * Declares the record of chat preferences and the controller that shares it with C++ and QML. The
 * record is a plain value with its defaults in the member initialisers; `read` builds one from the
 * store. The controller holds the current one, hands it out through `prefs`, and tells of a new
 * one with `changed`. Its setters go to the store first, and the store's notice then brings the
 * record up to date.
 */
#pragma once

#include <optional>

#include <QQmlEngine>

#include "base/provider.h"
#include "core/prefs/chat_choices.h"
#include "core/prefs/prefs_holder.h"

namespace ostrel {

// A forward declaration is enough, as this header uses the store by reference alone.
class PreferenceStore;

/// The preferences for chats and the room list. Each is stored as "ostrel.chat.<field>".
struct ChatPrefs {
    // QML reads the record as a value type through these properties. They cover the flags but not
    // the enum fields or the download folder; of the enums QML sees just the two derived
    // properties at the end.
    Q_GADGET
    QML_VALUE_TYPE(chatPrefs)
    Q_PROPERTY(bool showAvatarsInGroups MEMBER showAvatarsInGroups)
    Q_PROPERTY(bool enterToSend MEMBER enterToSend)
    Q_PROPERTY(bool sendReadReceipts MEMBER sendReadReceipts)
    Q_PROPERTY(bool sendTypingNotifications MEMBER sendTypingNotifications)
    Q_PROPERTY(bool showJoinLeaveEvents MEMBER showJoinLeaveEvents)
    Q_PROPERTY(bool markdownFormatting MEMBER markdownFormatting)
    Q_PROPERTY(bool autoplayMedia MEMBER autoplayMedia)
    Q_PROPERTY(bool autoplayGifs MEMBER autoplayGifs)
    Q_PROPERTY(bool showSpaceLabelsOnChats MEMBER showSpaceLabelsOnChats)
    Q_PROPERTY(bool groupIntoSections MEMBER groupIntoSections)
    Q_PROPERTY(bool showUnreadCountsAsDots MEMBER showUnreadCountsAsDots)
    Q_PROPERTY(bool ownMessagesOnRight MEMBER ownMessagesOnRight)
    Q_PROPERTY(bool showSenderColours MEMBER showSenderColours)
    Q_PROPERTY(bool use24HourTime MEMBER use24HourTime)
    Q_PROPERTY(bool alwaysShowTimestamps MEMBER alwaysShowTimestamps)
    Q_PROPERTY(bool showDateSeparators MEMBER showDateSeparators)
    Q_PROPERTY(bool showLinkPreviews MEMBER showLinkPreviews)
    Q_PROPERTY(bool showReactions MEMBER showReactions)
    Q_PROPERTY(bool aiSuggestAutomatically MEMBER aiSuggestAutomatically)
    Q_PROPERTY(bool sharePresence MEMBER sharePresence)
    Q_PROPERTY(bool favouriteBreakthrough MEMBER favouriteBreakthrough)
    Q_PROPERTY(bool notifyLatestOnly MEMBER notifyLatestOnly)
    Q_PROPERTY(bool notifyHideStale MEMBER notifyHideStale)
    Q_PROPERTY(bool showReadReceipts MEMBER showReadReceipts)
    Q_PROPERTY(bool jumpToUnread MEMBER jumpToUnread)
    Q_PROPERTY(bool enlargeEmojiOnlyMessages MEMBER enlargeEmojiOnlyMessages)
    Q_PROPERTY(bool confirmBeforeSendingFiles MEMBER confirmBeforeSendingFiles)
    Q_PROPERTY(bool hasCompactBubbles READ hasCompactBubbles)
    Q_PROPERTY(bool hasCompactTiles READ hasCompactTiles)

public:
    // The initialisers from here on are the defaults that hold until a value is stored, so
    // changing one changes the behaviour for everybody who never set that preference.
    BubbleStyle bubbleStyle = BubbleStyle::rounded;
    bool showAvatarsInGroups = true;
    bool enterToSend = true;
    /// When off, read markers are set with a private receipt.
    bool sendReadReceipts = true;
    bool sendTypingNotifications = true;
    bool showJoinLeaveEvents = false;
    bool markdownFormatting = true;
    bool autoplayMedia = true;
    // Stored apart from `autoplayMedia`; neither setter changes the other.
    bool autoplayGifs = true;
    HomeLayout homeLayout = HomeLayout::chats;
    bool showSpaceLabelsOnChats = true;
    SortMode sortMode = SortMode::activity;
    bool groupIntoSections = false;
    TileDensity tileDensity = TileDensity::comfortable;
    /// Revealed at a row's left edge, by swiping to the right.
    RoomSwipeAction swipeActionLeft = RoomSwipeAction::favourite;
    /// Revealed at a row's right edge, by swiping to the left.
    RoomSwipeAction swipeActionRight = RoomSwipeAction::archive;
    bool showUnreadCountsAsDots = false;
    bool ownMessagesOnRight = true;
    bool showSenderColours = true;
    // A fixed default that does not depend on the system's locale.
    bool use24HourTime = true;
    bool alwaysShowTimestamps = true;
    bool showDateSeparators = true;
    bool showLinkPreviews = false;
    bool showReactions = true;
    bool aiSuggestAutomatically = true;
    bool sharePresence = false;
    /// A favourite chat notifies even in Do Not Disturb.
    bool favouriteBreakthrough = true;
    /// A chat's notification shows its latest message and only counts the older ones.
    bool notifyLatestOnly = true;
    /// Notifications vanish once the chat is read on any device, or after a day.
    bool notifyHideStale = true;
    // Independent of `sendReadReceipts`: the two have separate keys, and setting one leaves the
    // other alone.
    bool showReadReceipts = true;
    bool jumpToUnread = true;
    bool enlargeEmojiOnlyMessages = true;
    bool confirmBeforeSendingFiles = false;
    /// For saved attachments and exports; absent means the system's folder.
    std::optional<QString> downloadFolder;

    /// A key that is absent or holds another type gives its default.
    static ChatPrefs read(const PreferenceStore& store);

    // Derived on each call and not stored, so it cannot disagree with `bubbleStyle`. It gives QML
    // an answer without exposing the enum.
    bool hasCompactBubbles() const { return bubbleStyle == BubbleStyle::compact; }
    bool hasCompactTiles() const { return tileDensity == TileDensity::compact; }

    // Compares all members, the download folder included, and takes in new fields by itself.
    bool operator==(const ChatPrefs&) const = default;
};

/// The current `ChatPrefs`, following the store. In QML: `ChatPrefsController.prefs.showReactions`.
/// A setter that is given the present value writes nothing. Any other replaces the record at once and
/// writes the store, then tells how the write ended (`PrefsHolder`).
class ChatPrefsController : public PrefsHolder {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(ostrel::ChatPrefs prefs READ prefs NOTIFY changed FINAL)

public:
    // Reads the record before it returns, so `prefs` is filled from the start. Later writes and
    // the watch use the store too, so it must outlive the controller.
    explicit ChatPrefsController(PreferenceStore& store);
    // Called by the QML engine for the singleton. It goes through `chatPrefsProvider` instead of
    // constructing a controller of its own, so that QML and C++ work on the same record.
    static ChatPrefsController* create(QQmlEngine* engine, QJSEngine*);

    // A reference to the live record: its contents change when the store does. Take a copy to
    // compare old and new.
    const ChatPrefs& prefs() const { return _prefs; }

    // The flag setters name their field by member pointer and leave the rest to `setFlag`. With
    // `enterToSend` at true, `setEnterToSend(true)` returns early and `setEnterToSend(false)`
    // writes the key.
    Q_INVOKABLE void setShowAvatarsInGroups(bool on) { setFlag(&ChatPrefs::showAvatarsInGroups, on); }
    Q_INVOKABLE void setEnterToSend(bool on) { setFlag(&ChatPrefs::enterToSend, on); }
    Q_INVOKABLE void setSendReadReceipts(bool on) { setFlag(&ChatPrefs::sendReadReceipts, on); }
    Q_INVOKABLE void setSendTypingNotifications(bool on) { setFlag(&ChatPrefs::sendTypingNotifications, on); }
    Q_INVOKABLE void setShowJoinLeaveEvents(bool on) { setFlag(&ChatPrefs::showJoinLeaveEvents, on); }
    Q_INVOKABLE void setMarkdownFormatting(bool on) { setFlag(&ChatPrefs::markdownFormatting, on); }
    Q_INVOKABLE void setAutoplayMedia(bool on) { setFlag(&ChatPrefs::autoplayMedia, on); }
    Q_INVOKABLE void setAutoplayGifs(bool on) { setFlag(&ChatPrefs::autoplayGifs, on); }
    Q_INVOKABLE void setShowSpaceLabelsOnChats(bool on) { setFlag(&ChatPrefs::showSpaceLabelsOnChats, on); }
    Q_INVOKABLE void setGroupIntoSections(bool on) { setFlag(&ChatPrefs::groupIntoSections, on); }
    Q_INVOKABLE void setShowUnreadCountsAsDots(bool on) { setFlag(&ChatPrefs::showUnreadCountsAsDots, on); }
    Q_INVOKABLE void setOwnMessagesOnRight(bool on) { setFlag(&ChatPrefs::ownMessagesOnRight, on); }
    Q_INVOKABLE void setShowSenderColours(bool on) { setFlag(&ChatPrefs::showSenderColours, on); }
    Q_INVOKABLE void setUse24HourTime(bool on) { setFlag(&ChatPrefs::use24HourTime, on); }
    Q_INVOKABLE void setAlwaysShowTimestamps(bool on) { setFlag(&ChatPrefs::alwaysShowTimestamps, on); }
    Q_INVOKABLE void setShowDateSeparators(bool on) { setFlag(&ChatPrefs::showDateSeparators, on); }
    Q_INVOKABLE void setShowLinkPreviews(bool on) { setFlag(&ChatPrefs::showLinkPreviews, on); }
    Q_INVOKABLE void setShowReactions(bool on) { setFlag(&ChatPrefs::showReactions, on); }
    Q_INVOKABLE void setAiSuggestAutomatically(bool on) { setFlag(&ChatPrefs::aiSuggestAutomatically, on); }
    Q_INVOKABLE void setSharePresence(bool on) { setFlag(&ChatPrefs::sharePresence, on); }
    Q_INVOKABLE void setFavouriteBreakthrough(bool on) { setFlag(&ChatPrefs::favouriteBreakthrough, on); }
    Q_INVOKABLE void setNotifyLatestOnly(bool on) { setFlag(&ChatPrefs::notifyLatestOnly, on); }
    Q_INVOKABLE void setNotifyHideStale(bool on) { setFlag(&ChatPrefs::notifyHideStale, on); }
    Q_INVOKABLE void setShowReadReceipts(bool on) { setFlag(&ChatPrefs::showReadReceipts, on); }
    Q_INVOKABLE void setJumpToUnread(bool on) { setFlag(&ChatPrefs::jumpToUnread, on); }
    Q_INVOKABLE void setEnlargeEmojiOnlyMessages(bool on) {
        setFlag(&ChatPrefs::enlargeEmojiOnlyMessages, on);
    }
    Q_INVOKABLE void setConfirmBeforeSendingFiles(bool on) {
        setFlag(&ChatPrefs::confirmBeforeSendingFiles, on);
    }

    // Unlike the flag setters, these are neither invokable nor slots, so they are for C++ callers;
    // QML cannot call them.
    void setBubbleStyle(BubbleStyle value);
    void setHomeLayout(HomeLayout value);
    void setSortMode(SortMode value);
    void setTileDensity(TileDensity value);
    void setSwipeActionLeft(RoomSwipeAction value);
    void setSwipeActionRight(RoomSwipeAction value);
    // An absent folder removes the stored key and so returns to the system's folder.
    void setDownloadFolder(const std::optional<QString>& folder);

signals:
    // One signal for the whole record: a change of any field makes QML bindings on `prefs`
    // evaluate again.
    void changed();

private:
    // `field` must have a row in `kFlags`, where its key is looked up.
    void setFlag(bool ChatPrefs::* field, bool on);

    // Set in the constructor and by the store watch; the setters only read it, to skip writes that
    // would change nothing.
    ChatPrefs _prefs;
};

extern const Provider<ChatPrefsController> chatPrefsProvider;

}  // namespace ostrel
