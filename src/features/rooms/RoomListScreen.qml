pragma ComponentBehavior: Bound

import QtQuick
import Ostrel.Core
import Ostrel.Rooms

FocusScope {
    id: root

    required property HomeController controller
    readonly property RoomListController list: root.controller.list
    readonly property bool showsList: root.controller.spacesOverview.isEmpty

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }
    RoomListHeader {
        id: header
        width: root.width
        controller: root.controller
        onListRequested: rows.enter()
    }
    Column {
        id: above
        anchors.top: header.bottom
        width: root.width

        Repeater {
            model: root.controller.cards

            SlidingCard {
                required property CardController modelData

                width: above.width
                card: modelData
            }
        }
        OstrelLoader {
            width: above.width
            active: root.showsList && root.controller.showsReconnecting
            sourceComponent: ErrorBanner {
                tone: ErrorBanner.Warning
                busy: true
                message: RoomsStrings.reconnecting
                retryable: true
                retryLabel: RoomsStrings.reconnectNow
                onRetried: root.controller.reconnect()
            }
        }
        FilterChips {
            width: above.width
            visible: root.showsList
            controller: root.list
        }
    }
    Item {
        anchors.top: above.bottom
        anchors.bottom: parent.bottom
        width: root.width

        RoomRowList {
            id: rows
            anchors.fill: parent
            visible: root.showsList && !root.list.isEmpty
            controller: root.list
            selectedRoomId: Router.wide ? root.controller.selectedRoomId : ""
        }
        OstrelLoader {
            anchors.fill: parent
            active: root.showsList && root.list.isEmpty
            sourceComponent: root.list.isLoading ? loading : empty
        }
        ViewHost {
            anchors.fill: parent
            view: root.controller.spacesOverview
        }
    }
    Fab {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        iconName: "edit"
        text: RoomsStrings.newChat
        extended: rows.contentY - rows.originY < 24
        onClicked: root.list.startNewChat()
    }

    Component {
        id: loading
        LoadingList {}
    }
    Component {
        id: empty

        EmptyState {
            iconName: root.list.emptyText.icon
            title: root.list.emptyText.title
            message: root.list.emptyText.message

            ViewHost {
                visible: root.list.emptyText.offersConnecting
                view: root.controller.connectChatsPrompt
            }
        }
    }
}
