/*
 * Declares an object that QML can use but not create. Its properties are computed by getters or
 * bound straight to a member, and signals that several of them share tell QML when to read again.
 * Route changes come in through follow(), user actions through the invokable methods.
 */
#pragma once

#include <QQmlEngine>

#include "core/router/route.h"
#include "features/rooms/cards/card_controller.h"
#include "features/rooms/room_list_controller.h"

namespace ostrel {

// Used only by reference in this header, so declarations are enough and the .cpp file includes
// what it calls.
class BridgePort;
class CatchUpController;
class OwnProfile;
class ReconnectingController;
class ReportPort;
class Router;
class SpacesPort;

/// The home screen around the list: the own avatar, the status cards, the connection and the open room.
class HomeController : public QObject, public RouteFollower {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(ostrel::RoomListController* list READ list CONSTANT)
    Q_PROPERTY(QVariantList cards READ cards CONSTANT)
    Q_PROPERTY(QString selectedRoomId MEMBER _selectedRoomId NOTIFY selectionChanged)
    Q_PROPERTY(QString ownName READ ownName NOTIFY profileChanged)
    Q_PROPERTY(QString ownUserId READ ownUserId NOTIFY profileChanged)
    Q_PROPERTY(QUrl ownAvatar READ ownAvatar NOTIFY profileChanged)
    Q_PROPERTY(bool showsReconnecting READ showsReconnecting NOTIFY connectionChanged)
    Q_PROPERTY(bool canSearchEverything READ canSearchEverything CONSTANT)
    Q_PROPERTY(ostrel::View spacesOverview MEMBER _spacesOverview NOTIFY layoutChanged)
    Q_PROPERTY(bool canReportProblem READ canReportProblem NOTIFY portsChanged)
    Q_PROPERTY(ostrel::View connectChatsPrompt MEMBER _connectChatsPrompt NOTIFY portsChanged)

public:
    // The controller copies this struct but owns none of the services behind the references, so
    // each must outlive it.
    struct Services {
        matrix::Client& client;
        OwnProfile& profile;
        ReconnectingController& reconnecting;
        CatchUpController& catchUp;
        ChatPrefsController& prefs;
        Router& router;
        ReportPort& reports;
        BridgePort& bridges;
        SpacesPort& spaces;
        // Must hold a target: showAccounts() calls it untested, and an empty std::function throws
        // std::bad_function_call.
        std::function<void()> showAccountSwitcher;
    };

    HomeController(Services services, std::unique_ptr<RoomListController> list,
                   std::vector<std::unique_ptr<CardController>> cards);

    void follow(const RouteMatch& match) override;

    // The controller keeps ownership, so the pointer is valid only as long as it lives.
    RoomListController* list() const { return _list.get(); }
    QVariantList cards() const;
    QString ownName() const;
    QString ownUserId() const;
    QUrl ownAvatar() const;
    /// The catch-up card, while it shows, says the same in more words.
    bool showsReconnecting() const;
    bool canSearchEverything() const;
    bool canReportProblem() const;

    Q_INVOKABLE void showAccounts();
    Q_INVOKABLE Detached reportProblem();
    Q_INVOKABLE void searchEverything();
    Q_INVOKABLE void reconnect();

signals:
    void selectionChanged();
    void profileChanged();
    void connectionChanged();
    void layoutChanged();
    void portsChanged();

private:
    void followLayout();
    void followPorts();

    Services _services;
    std::unique_ptr<RoomListController> _list;
    std::vector<std::unique_ptr<CardController>> _cards;
    // Bound with MEMBER, so a write from C++ has to emit selectionChanged() itself, as follow()
    // does.
    QString _selectedRoomId;
    // Whether this is empty also tells followLayout() if the spaces-first layout has been applied.
    View _spacesOverview;
    View _connectChatsPrompt;
};

}  // namespace ostrel
