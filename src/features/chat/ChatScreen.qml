pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Chat
import Ostrel.Chat.Base

// One open room: beside the chat list in a wide window, and alone with a back button in a narrow one.
FocusScope {
    id: root

    required property ChatScreenController controller

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }
    ChatTopBar {
        id: bar
        width: root.width
        controller: root.controller
    }
    Item {
        id: body
        anchors.fill: parent
        anchors.topMargin: bar.height

        ViewHost {
            id: callBanner
            width: body.width
            view: root.controller.callBanner
        }
        ViewHost {
            id: devicesHint
            width: body.width
            anchors.top: callBanner.bottom
            view: root.controller.devicesHint
        }
        ViewHost {
            width: body.width
            anchors.top: devicesHint.bottom
            anchors.bottom: composer.top
            view: root.controller.timeline
        }
        ViewHost {
            id: composer
            width: body.width
            anchors.bottom: body.bottom
            focus: !root.controller.searchOpen
            view: root.controller.composer
        }
        ChatDropZone {
            anchors.fill: body
            controller: root.controller
        }
        OstrelLoader {
            anchors.fill: body
            active: !root.controller.hasRoom
            sourceComponent: EmptyState {
                iconName: "help_outline"
                title: ChatStrings.roomNotFound
                message: ChatStrings.roomNotFoundBody
            }
        }
    }
}
