/*
 * Works out what a timeline says in and around its rows, and turns the list's scroll position into
 * reading, paging and jumps. Changes of the chat, the room, the preferences and the language end
 * in refresh(), which stores what differs and emits rowsChanged. The list then lays itself out,
 * calls rowAt() for rows and hands setViewport() the range in view, which decides what is marked
 * as read, which day floats on top and when older history is requested. Jumps go the other way, as
 * scrollRequested. Index 0 is the newest item.
 */
#include "features/chat/timeline/timeline_controller.h"

#include "core/matrix/display_names.h"
#include "core/matrix/room_status.h"
#include "core/overlays/overlays.h"
#include "core/prefs/chat_prefs.h"
#include "core/utils/describe_error.h"
#include "features/chat/base/chat_header.h"
#include "features/chat/base/chat_strings.h"
#include "features/chat/timeline/day_labels.h"
#include "matrix/rooms/room.h"
#include "matrix/timeline/timeline.h"
#include "platform/main_window.h"

namespace ostrel {
namespace {

constexpr auto kFlashDuration = 1400ms;
// The target's lower edge comes to stand this share of the list's height above the bottom padding:
// 210 px in a list of 600.
constexpr qreal kJumpAlignment = 0.35;
/// Older history is asked for once one of this many oldest rows is laid out.
constexpr int kPagingMargin = 3;

QString typingLabel(const QStringList& names) {
    if (names.isEmpty()) return {};
    return names.size() == 1 ? ChatStrings().oneIsTyping(names.first())
                             : ChatStrings().manyAreTyping(static_cast<int>(names.size()));
}

matrix::EventPtr newestSentMessage(const ChatController& chat) {
    // Rows run from newest to oldest, so the first match is the newest. Messages without a server
    // id are passed over, as they cannot serve as a read marker yet.
    for (const ChatItem& item : chat.items().rows()) {
        const auto* message = item.as<MessageItem>();
        const matrix::EventPtr event = message ? chat.eventById(message->event.eventId) : nullptr;
        if (event && hasServerEventId(*event)) return event;
    }
    return nullptr;
}

/// What to mark for a reader at the bottom of the timeline; none when all is marked.
std::optional<matrix::EventId> readMarkerTarget(const ChatController& chat) {
    const matrix::EventPtr message = newestSentMessage(chat);
    if (!message) return std::nullopt;
    const matrix::EventPtr marked = chat.eventById(chat.room()->fullyReadEventId());
    // Compares places in the timeline: a marker at position 40 covers a message at 38. A message
    // that is not synced yet counts as unmarked, and so does any message while the marked event is
    // not loaded.
    const bool isMarked =
        marked && message->status == matrix::SendStatus::synced && marked->position >= message->position;
    if (!isMarked) return message->id;

    // The server counts every encrypted event as unread, also a vote or the like, which has no row to be
    // seen.
    if (chat.room()->notificationCount() > 0) return readMarkerEventId(chat.timeline()->events());
    return std::nullopt;
}

}  // namespace

TimelineController::TimelineController(std::shared_ptr<ChatController> chat,
                                       std::unique_ptr<RowActions> actions,
                                       std::unique_ptr<MessageActions> messageActions, Services services)
    : _chat(std::move(chat)),
      _actions(std::move(actions)),
      _messageActions(std::move(messageActions)),
      _services(services),
      _flashTimer(services.clock),
      _midnight(services.clock) {
    connect(_chat.get(), &ChatController::changed, this, &TimelineController::refresh);
    connect(_chat.get(), &ChatController::showEventRequested, this, &TimelineController::focusEvent);
    // A conditional request counts only once the list has opened and stands at the bottom; earlier
    // it would compete with the opening at the unread marker.
    connect(_chat.get(), &ChatController::jumpToNewestRequested, this, [this](JumpToNewest when) {
        if (when == JumpToNewest::always || (_hasOpened && _atBottom)) jumpToBottom();
    });
    if (const matrix::Room* room = _chat->room())
        connect(room, &matrix::Room::changed, this, &TimelineController::refresh);
    connect(&services.prefs, &ChatPrefsController::changed, this, &TimelineController::refresh);
    connect(&Strings::installed(), &ObservableBase::changed, this, &TimelineController::refresh);
    // The layout that follows tells whether the newest message is in view, and so read.
    connect(&services.window.lifecycle(), &ObservableBase::changed, this, &TimelineController::rowsChanged);
    refresh();
    // Labels such as "Today" go out of date at midnight without any other change.
    _midnight.startEachMidnight([this] { refresh(); });
}

void TimelineController::setShown(bool shown) {
    // Marking as read happens in setViewport(), which the list calls after a layout, so becoming
    // visible has to cause one.
    if (assign(_shown, shown)) emit rowsChanged();
}

TimelineRow TimelineController::rowAt(int index) {
    using enum TimelineRow::Kind;
    if (index == items().rowCount()) return {.kind = historyHeader};

    const ChatItem& item = items().rows()[index];
    if (const auto* chip = item.as<StateChipItem>())
        return {.kind = stateChip, .text = chip->textIn(Strings::current())};
    if (item.as<UnreadMarkerItem>()) return {.kind = unreadMarker};
    if (const auto* separator = item.as<DateSeparatorItem>()) {
        // A switched-off separator becomes an empty row instead of being skipped, so that row and
        // item indexes stay equal.
        if (!_services.prefs.prefs().showDateSeparators) return {};
        return {.kind = dateSeparator, .text = labelOf(separator->day)};
    }

    const MessageItem& bubble = *item.as<MessageItem>();
    auto view =
        _chat->viewFor(bubble.event.eventId, {.showSender = bubble.isGroupStart && !bubble.event.isOwn,
                                              .isGroupStart = bubble.isGroupStart,
                                              .isGroupEnd = bubble.isGroupEnd,
                                              .includeReceipts = index == 0});
    if (!view) return {};
    return {.kind = message,
            .message = std::move(*view),
            .highlighted = bubble.event.eventId == _highlightedEventId};
}

std::optional<RowPlacement> TimelineController::takeInitialPlacement() {
    // The exchange must come first: the first call uses up the opening even when it yields no
    // placement, so a marker that appears later cannot move the list.
    if (std::exchange(_hasOpened, true) || !_opensAtUnread || !_services.prefs.prefs().jumpToUnread)
        return std::nullopt;
    const int marker = items().indexOfUnreadMarker();
    return marker < 0 ? std::nullopt : std::optional(RowPlacement{marker});
}

void TimelineController::setViewport(TimelineViewport viewport) {
    if (assign(_atBottom, viewport.newestVisible == 0)) emit atBottomChanged();
    if (_atBottom) markNewestRead();
    if (assign(_topDay, items().dayAtIndex(viewport.oldestVisible))) refreshFloatingDate();
    // With 50 items this holds from index 47 on, and so for the header at 50 as well.
    if (viewport.oldestLaidOut >= items().rowCount() - kPagingMargin) _loadMore.request();
}

// While there are no rows, an error stops the paging, else each refresh would ask again for what
// has just failed. Rows are announced even if nothing else changed, because no copy of them is
// kept here to compare with.
void TimelineController::refresh() {
    // A page may hold nothing but reactions and the like, and then there is no list to ask for the next.
    if (items().rowCount() == 0 && !_chat->error()) _loadMore.request();
    if (assign(_status, currentStatus())) emit statusChanged();
    if (assign(_bubbleOptions, currentBubbleOptions())) emit bubbleOptionsChanged();
    refreshFloatingDate();
    emit rowsChanged();
}

void TimelineController::refreshFloatingDate() {
    const bool isShown = _topDay && _services.prefs.prefs().showDateSeparators;
    if (assign(_floatingDate, isShown ? labelOf(*_topDay) : QString())) emit floatingDateChanged();
}

TimelineStatus TimelineController::currentStatus() const {
    const matrix::Room* room = _chat->room();
    TimelineStatus status{
        .hasRows = items().rowCount() > 0,
        .isSearching = _chat->isSearching(),
        .searchingHistory = _chat->searchingHistory(),
        .loadingMore = _chat->loadingMore(),
        .typingText = room ? typingLabel(typingNamesOf(*room)) : QString(),
        .unreadCount = room ? room->notificationCount() : 0,
    };
    // A search without matches is no lack of history: it neither fails nor keeps loading on that
    // account.
    const bool lacksHistory = !status.hasRows && !status.isSearching;
    // An error is shown as a failure only when it leaves nothing to look at; with a timeline and
    // rows present it does not count.
    status.hasFailed = _chat->error() && (lacksHistory || !_chat->timeline());
    // An empty timeline with older history left is still loading, even between two requests.
    status.isLoading = _chat->loading() || (lacksHistory && _chat->canLoadMore() && !status.hasFailed);
    if (!status.hasRows) status.emptyText = status.hasFailed ? describeError(_chat->error()) : emptyText();
    if (!_chat->canLoadMore()) {
        status.startText = status.isSearching ? ChatStrings().searchedWholeConversation()
                                              : ChatStrings().beginningOf(room ? roomDisplayName(*room)
                                                                               : ChatStrings().thisRoom());
    }
    return status;
}

QString TimelineController::emptyText() const {
    if (!_chat->isSearching()) return ChatStrings().sayHello();
    if (_chat->searchingHistory()) return ChatStrings().searchingOlderMessages();
    return _chat->canLoadMore() ? ChatStrings().nothingInLoadedHistory()
                                : ChatStrings().nothingInWholeHistory();
}

BubbleOptions TimelineController::currentBubbleOptions() const {
    const ChatPrefs& prefs = _services.prefs.prefs();
    const matrix::Room* room = _chat->room();
    return {.compact = prefs.hasCompactBubbles(),
            .showAvatar = prefs.showAvatarsInGroups || (room && room->isDirect()),
            .ownMessagesOnRight = prefs.ownMessagesOnRight,
            .showSenderColours = prefs.showSenderColours,
            .showReactions = prefs.showReactions,
            .showReadReceipts = prefs.showReadReceipts,
            .enlargeEmojiOnlyMessages = prefs.enlargeEmojiOnlyMessages,
            .use24HourTime = prefs.use24HourTime,
            .alwaysShowTimestamps = prefs.alwaysShowTimestamps};
}

QString TimelineController::labelOf(QDate day) const {
    // The clock is read on each call, which is what lets the refresh at midnight take effect.
    return formatDaySeparator(day, _services.clock.now().date(), Strings::current());
}

void TimelineController::markNewestRead() {
    const bool isWatched = _shown && _services.window.lifecycle().get() == Lifecycle::resumed;
    // While searching, the bottom row is the newest match and not the newest message; while an
    // event is sought, the reader is about to be taken elsewhere.
    if (!isWatched || _chat->isSearching() || !_soughtEventId.isEmpty()) return;
    if (const auto target = readMarkerTarget(*_chat)) _chat->markRead(*target);
}

Detached TimelineController::focusEvent(matrix::EventId id) {
    // Only the latest request survives the wait: if B is asked for while A loads, A resumes, finds
    // B here and gives up.
    _soughtEventId = id;
    const bool isLoaded = co_await _chat->loadUntilEvent(id);
    if (_soughtEventId != id) co_return;
    // Cleared before the outcome is handled, since markNewestRead() holds back for as long as it
    // is set.
    _soughtEventId = {};

    const int index = _chat->indexOfEvent(id);
    if (index < 0) {
        _services.overlays.showInfoSnack(isLoaded ? ChatStrings().messageNotLoaded()
                                                  : ChatStrings().messageNotInHistory());
        // No jump follows, so this layout catches up on the reading that was held back.
        emit rowsChanged();
        co_return;
    }
    // Otherwise the first layout would still take the opening placement and overwrite this jump.
    _hasOpened = true;
    // Now, not at the next layout: until then a request to stay at the bottom would undo the jump.
    if (index > 0 && assign(_atBottom, false)) emit atBottomChanged();
    emit scrollRequested({.index = index, .alignment = kJumpAlignment});
    // rowAt() compares with the id of the row's own item, so that one is flashed and not `id`.
    flash(items().rows()[index].as<MessageItem>()->event.eventId);
}

void TimelineController::flash(const matrix::EventId& id) {
    _highlightedEventId = id;
    emit rowsChanged();
    _flashTimer.start(kFlashDuration, [this] {
        _highlightedEventId = {};
        emit rowsChanged();
    });
}

}  // namespace ostrel
