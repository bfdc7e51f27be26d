import QtQuick
import Ostrel.Core
import Ostrel.App

Rectangle {
    id: pane

    required property RoomsPaneController controller
    readonly property bool collapsed: Router.wide && Sidebar.collapsed
    readonly property int listWidth: 360
    readonly property int railWidth: 44
    property real sidebarWidth: Sidebar.collapsed ? railWidth : listWidth

    color: Theme.background

    Behavior on sidebarWidth {
        NumberAnimation {
            duration: 200 * Theme.motion
            easing.type: Easing.OutCubic
        }
    }

    Shortcut {
        sequences: ["Ctrl+B", "Meta+B"]
        enabled: Router.wide && pane.visible && pane.enabled
        onActivated: Sidebar.toggle()
    }

    Item {
        id: sidebar

        width: Router.wide ? pane.sidebarWidth : pane.width
        height: pane.height
        visible: Router.wide || !pane.controller.hasRoom
        clip: width < list.width

        ViewHost {
            id: list

            width: Router.wide ? pane.listWidth : pane.width
            height: pane.height
            visible: !pane.collapsed
            focus: !pane.controller.hasRoom
            view: pane.controller.list
        }

        IconButton {
            x: (pane.railWidth - width) / 2
            y: 8
            visible: pane.collapsed
            iconName: "menu"
            text: AppStrings.showChatList
            onClicked: Sidebar.toggle()
        }
    }

    Rectangle {
        id: divider

        x: sidebar.width
        width: 1
        height: pane.height
        visible: Router.wide
        color: Theme.surface4
    }

    Item {
        x: Router.wide ? divider.x + divider.width : 0
        width: pane.width - x
        height: pane.height

        EmptyState {
            anchors.fill: parent
            visible: Router.wide && !pane.controller.hasRoom
            iconName: "chat_bubble_outline"
            title: AppStrings.selectChat
            message: AppStrings.selectChatHint
        }

        ViewHost {
            anchors.fill: parent
            visible: pane.controller.hasRoom
            focus: pane.controller.hasRoom
            view: pane.controller.chat
        }
    }
}
