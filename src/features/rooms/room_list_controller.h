#pragma once

#include <QPointF>

#include "base/clock.h"
#include "base/task.h"
#include "core/view/view.h"
#include "features/rooms/model/room_list_model.h"
#include "features/rooms/room_row.h"
#include "matrix/forward.h"

namespace ostrel {

class ChatPrefsController;
class LevelMarkersController;
class RoomCommands;
class CallPort;

/// The chats of one account with their filter and search, and what the user does to them.
class RoomListController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QAbstractListModel* rows READ rows CONSTANT)
    Q_PROPERTY(QAbstractListModel* chips READ chips CONSTANT)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY emptinessChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY emptinessChanged)
    Q_PROPERTY(bool searchOpen READ isSearchOpen WRITE setSearchOpen NOTIFY changed)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
    Q_PROPERTY(ostrel::EmptyRoomsText emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(ostrel::SwipeHint leftSwipe READ leftSwipe NOTIFY swipesChanged)
    Q_PROPERTY(ostrel::SwipeHint rightSwipe READ rightSwipe NOTIFY swipesChanged)

public:
    struct Services {
        matrix::Client& client;
        RoomIndex& index;
        Observable<ChatFilter>& filter;
        Observable<matrix::RoomId>& selectedSpace;
        ChatPrefsController& prefs;
        LevelMarkersController& levels;
        CallPort& calls;
        Clock& clock;
    };

    RoomListController(Services services, std::unique_ptr<RoomCommands> commands);
    ~RoomListController() override;

    RoomListModel* rows() { return &_rows; }
    QAbstractListModel* chips() { return &_chips; }
    bool isEmpty() const { return _isEmpty; }
    /// Empty because the first sync has yet to arrive.
    bool isLoading() const { return _isEmpty && !_hasSynced; }
    EmptyRoomsText emptyText() const;
    SwipeHint leftSwipe() const;
    SwipeHint rightSwipe() const;

    bool isSearchOpen() const { return _searchOpen; }
    /// Closing the search also empties it.
    void setSearchOpen(bool open);
    QString searchText() const { return _searchText; }
    void setSearchText(const QString& text);
    Q_INVOKABLE void chooseChip(int index);

    /// The nearest line that holds a room, `steps` lines on from `index`; `index` itself at the list's end.
    Q_INVOKABLE int roomLineFrom(int index, int steps) const;
    Q_INVOKABLE QString roomIdAt(int index) const;
    Q_INVOKABLE ostrel::View voiceMembers(const QString& roomId) const;

    Q_INVOKABLE void open(const QString& roomId);
    Q_INVOKABLE Detached showSheet(QString roomId);
    Q_INVOKABLE Detached showMenu(QString roomId, QPointF position);
    /// `distance` is positive for a swipe to the right. `swipeSettled` follows once the action has ended.
    Q_INVOKABLE Detached swipe(QString roomId, qreal distance);
    Q_INVOKABLE void accept(const QString& roomId);
    Q_INVOKABLE void decline(const QString& roomId);
    Q_INVOKABLE Detached startNewChat();

signals:
    void changed();
    void emptinessChanged();
    void swipesChanged();
    /// The swipe action on the room has ended, however it went.
    void swipeSettled(const QString& roomId);
    /// The rows are those of another filter, order or search.
    void listReplaced();

private:
    enum class Answer { accept, decline };

    ListRules currentRules() const;
    RoomRowData present(const ListLine& line) const;
    matrix::Room* find(const QString& roomId) const;
    void refresh();
    void refreshChips();
    Detached pickSpace();
    Detached answerInvite(matrix::RoomId id, Answer answer);

    Services _services;
    std::unique_ptr<RoomCommands> _commands;
    bool _searchOpen = false;
    QString _searchText;
    QSet<matrix::RoomId> _answering;
    RoomListModel _rows;
    KeyedListModel<FilterChipData> _chips;
    bool _isEmpty;
    bool _hasSynced;
    Timer _midnight;
};

}  // namespace ostrel
