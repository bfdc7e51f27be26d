#pragma once

#include "base/provider.h"
#include "core/router/route.h"
#include "matrix/ids.h"

namespace ostrel {

/// The chat list and the open chat: side by side in a wide window, one at a time in a narrow one. Both views
/// outlast a change between the two.
class RoomsPaneController : public QObject, public RouteFollower {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(ostrel::View list MEMBER _list CONSTANT)
    Q_PROPERTY(ostrel::View chat READ chat NOTIFY chatChanged)
    Q_PROPERTY(bool hasRoom READ hasRoom NOTIFY chatChanged)

public:
    using ChatFactory = std::function<View(const matrix::RoomId&)>;

    /// The controllers of both views may be `RouteFollower`s, to learn of the open room and of the query.
    RoomsPaneController(View list, ChatFactory makeChat);

    void follow(const RouteMatch& match) override;

    View chat() const { return _chat; }
    bool hasRoom() const { return !_room.isEmpty(); }

signals:
    void chatChanged();

private:
    View _list;
    ChatFactory _makeChat;
    matrix::RoomId _room;
    View _chat;
};

View roomsPane(ProviderScope& scope);

}  // namespace ostrel
