#pragma once

#include <memory>

#include "base/clock.h"
#include "base/task.h"
#include "features/chat/actions/message_actions.h"
#include "features/chat/actions/row_actions.h"
#include "features/chat/base/chat_controller.h"
#include "features/chat/bubbles/bubble_options.h"
#include "features/chat/timeline/timeline_row.h"

namespace ostrel {

class ChatPrefsController;
class MainWindow;
class Overlays;

/// What a timeline says around its rows, or instead of them.
struct TimelineStatus {
    Q_GADGET
    QML_VALUE_TYPE(timelineStatus)
    Q_PROPERTY(bool isLoading MEMBER isLoading CONSTANT)
    Q_PROPERTY(bool hasFailed MEMBER hasFailed CONSTANT)
    Q_PROPERTY(bool hasRows MEMBER hasRows CONSTANT)
    Q_PROPERTY(QString emptyText MEMBER emptyText CONSTANT)
    Q_PROPERTY(bool isSearching MEMBER isSearching CONSTANT)
    Q_PROPERTY(bool searchingHistory MEMBER searchingHistory CONSTANT)
    Q_PROPERTY(bool loadingMore MEMBER loadingMore CONSTANT)
    Q_PROPERTY(QString startText MEMBER startText CONSTANT)
    Q_PROPERTY(QString typingText MEMBER typingText CONSTANT)
    Q_PROPERTY(int unreadCount MEMBER unreadCount CONSTANT)

public:
    bool isLoading = true;
    bool hasFailed = false;
    bool hasRows = false;
    QString emptyText;  ///< Why there are no rows.
    bool isSearching = false;
    bool searchingHistory = false;
    bool loadingMore = false;
    QString startText;  ///< Stands above the oldest message; empty while there is older history.
    QString typingText;
    int unreadCount = 0;

    bool operator==(const TimelineStatus&) const = default;
};

/// Everything about a timeline that depends on where it is scrolled: what counts as read, when history is
/// fetched, jumps and their highlight. A `TimelineList` asks it for rows and tells it which are in view.
class TimelineController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(ostrel::TimelineStatus status READ status NOTIFY statusChanged)
    Q_PROPERTY(ostrel::BubbleOptions bubbleOptions READ bubbleOptions NOTIFY bubbleOptionsChanged)
    Q_PROPERTY(ostrel::RowActions* actions READ actions CONSTANT)
    Q_PROPERTY(ostrel::MessageActions* messageActions READ messageActions CONSTANT)
    Q_PROPERTY(bool atBottom READ atBottom NOTIFY atBottomChanged)
    /// The day of the topmost row in view; empty while date separators are switched off.
    Q_PROPERTY(QString floatingDate READ floatingDate NOTIFY floatingDateChanged)
    /// False while another page or the lock covers the timeline.
    Q_PROPERTY(bool shown READ isShown WRITE setShown)

public:
    struct Services {
        Clock& clock;
        ChatPrefsController& prefs;
        MainWindow& window;
        Overlays& overlays;
    };

    TimelineController(std::shared_ptr<ChatController> chat, std::unique_ptr<RowActions> actions,
                       std::unique_ptr<MessageActions> messageActions, Services services);

    ChatController& chat() const { return *_chat; }
    RowActions* actions() const { return _actions.get(); }
    MessageActions* messageActions() const { return _messageActions.get(); }
    const TimelineStatus& status() const { return _status; }
    const BubbleOptions& bubbleOptions() const { return _bubbleOptions; }
    bool atBottom() const { return _atBottom; }
    const QString& floatingDate() const { return _floatingDate; }
    bool isShown() const { return _shown; }
    void setShown(bool shown);

    /// Has the list open at the newest message even if there is an unread marker.
    void ignoreUnreadMarker() { _opensAtUnread = false; }

    const ChatItemList& items() const { return _chat->items(); }
    bool hasRows() const { return _status.hasRows; }
    /// The index after the last item is the history header's.
    TimelineRow rowAt(int index);
    /// Where the list opens; given once.
    std::optional<RowPlacement> takeInitialPlacement();
    void setViewport(TimelineViewport viewport);

    Q_INVOKABLE void retry() { _chat->retry(); }
    Q_INVOKABLE void jumpToBottom() { emit scrollRequested({}); }

signals:
    void statusChanged();
    void bubbleOptionsChanged();
    void atBottomChanged();
    void floatingDateChanged();
    /// Any row may read differently now.
    void rowsChanged();
    void scrollRequested(ostrel::RowPlacement placement);

private:
    void refresh();
    void refreshFloatingDate();
    TimelineStatus currentStatus() const;
    QString emptyText() const;
    BubbleOptions currentBubbleOptions() const;
    QString labelOf(QDate day) const;
    void markNewestRead();
    Detached focusEvent(matrix::EventId id);
    void flash(const matrix::EventId& id);

    std::shared_ptr<ChatController> _chat;
    std::unique_ptr<RowActions> _actions;
    std::unique_ptr<MessageActions> _messageActions;
    Services _services;

    TimelineStatus _status;
    BubbleOptions _bubbleOptions;
    QString _floatingDate;
    std::optional<QDate> _topDay;
    bool _atBottom = true;
    bool _shown = false;
    bool _opensAtUnread = true;
    bool _hasOpened = false;

    /// The event that is being looked for; the list is not where the user wants it until that is found.
    matrix::EventId _soughtEventId;
    matrix::EventId _highlightedEventId;
    Timer _flashTimer;
    Timer _midnight;
    CoalescedCall _loadMore{[this] { _chat->loadMore(); }};
};

}  // namespace ostrel
