#pragma once

#include <memory>

#include <QPointer>

#include "base/async.h"
#include "base/event_loop.h"
#include "base/task.h"
#include "features/chat/base/chat_item_list.h"
#include "features/chat/base/message_view.h"
#include "features/chat/base/message_view_cache.h"
#include "features/chat/base/timeline_feed.h"
#include "matrix/forward.h"

namespace ostrel {

class ChatPrefsController;

/// When a request to show the newest message is followed.
enum class JumpToNewest { ifAtBottom, always };

/// One open room, shared by everything that shows or acts on its messages: the timeline, its threads, the
/// composer and the message actions. It owns the live timeline and lives for as long as one of them holds it.
/// A holder may outlast the account's client, which goes at the end of the run: the controller then ends
/// with it, and shows and does nothing more.
class ChatController : public QObject {
    Q_OBJECT

public:
    /// Starts loading.
    ChatController(matrix::Client& client, ChatPrefsController& prefs, matrix::RoomId roomId);
    ~ChatController() override;

    /// Null once the controller has ended.
    matrix::Client* client() const;
    const matrix::RoomId& roomId() const { return _roomId; }
    /// Null when the account has no such room.
    matrix::Room* room() const;
    /// Null until it is loaded, and once the room is gone.
    const matrix::Timeline* timeline() const;

    bool loading() const { return _loading; }
    /// Why nothing could be loaded; null if nothing went wrong.
    std::exception_ptr error() const { return _error; }
    void retry();

    /// Newest first; during a search, only the hits.
    const ChatItemList& items() const { return _items; }
    /// The row of a message; -1 when it has none.
    int indexOfEvent(const matrix::EventId& id) const;
    /// Null, and none, when the event is not loaded.
    matrix::EventPtr eventById(const matrix::EventId& id) const;
    std::optional<MessageView> viewFor(const matrix::EventId& id, MessagePlacement placement = {});

    bool canLoadMore() const;
    bool loadingMore() const { return _loadingMore; }
    /// Asks for one page of older history, unless one is on its way or has just failed.
    Detached loadMore();
    /// Pages back until the event is loaded and has its row; false when the history ends or fails first.
    Task<bool> loadUntilEvent(matrix::EventId id);

    const QString& searchQuery() const { return _searchQuery; }
    bool isSearching() const { return !_searchQuery.trimmed().isEmpty(); }
    /// The search has yet to reach the oldest messages.
    bool searchingHistory() const;
    /// Starts, changes or ends the search, which pages through the whole history.
    void setSearchQuery(const QString& text);

    /// Ends a search, and asks the timeline to scroll to the event.
    void showEvent(const matrix::EventId& id);
    void showNewest(JumpToNewest when = JumpToNewest::ifAtBottom) { emit jumpToNewestRequested(when); }

    /// Moves the read marker and the receipt, once no other call has followed for a moment.
    void markRead(const matrix::EventId& id);

    /// What the composer is doing. At most one of the two is not empty.
    const matrix::EventId& replyToEventId() const { return _intent.replyTo; }
    const matrix::EventId& editEventId() const { return _intent.edit; }
    void startReply(const matrix::EventId& id) { setIntent({.replyTo = id}); }
    void startEdit(const matrix::EventId& id) { setIntent({.edit = id}); }
    void clearComposerIntent() { setIntent({}); }

signals:
    /// The items, the view of any message, or the state of loading or searching may have changed.
    void changed();
    void composerIntentChanged();
    void showEventRequested(const ostrel::matrix::EventId& id);
    void jumpToNewestRequested(ostrel::JumpToNewest when);

private:
    struct ComposerIntent {
        matrix::EventId replyTo;
        matrix::EventId edit;

        bool operator==(const ComposerIntent&) const = default;
    };

    Detached load();
    Task<bool> loadOlder(int count);
    Detached searchWholeHistory();
    TimelineFeed::Filter filter() const;
    void applyFilter();
    void update();
    Detached sendReadMarker();
    void setIntent(ComposerIntent intent);
    /// Lets go of the timeline, before the client's rooms go.
    void end();

    QPointer<matrix::Client> _client;
    ChatPrefsController& _prefs;
    const matrix::RoomId _roomId;

    std::unique_ptr<matrix::Timeline> _timeline;
    ChatItemList _items;
    std::unique_ptr<TimelineFeed> _feed;
    MessageViewCache _views;
    CoalescedCall _laterUpdate{[this] { update(); }};

    /// Held while the timeline is opened or a page is requested.
    AsyncMutex _loadingTurn;
    bool _loading = true;
    bool _loadingMore = false;
    std::exception_ptr _error;
    Timer _pauseAfterFailure;

    bool _showJoinLeaveEvents;
    QString _searchQuery;
    bool _pagingForSearch = false;
    Timer _searchDebounce;

    matrix::EventId _readMarkerTarget;
    Timer _readMarkerTimer;
    ComposerIntent _intent;
};

/// Keyed by the account's name and the room.
extern const KeyedProvider<std::pair<QString, matrix::RoomId>, ChatController> chatControllerProvider;

/// The controller of a room of the active account.
[[nodiscard]] std::shared_ptr<ChatController> holdChat(ProviderScope& scope, const matrix::RoomId& room);

}  // namespace ostrel
