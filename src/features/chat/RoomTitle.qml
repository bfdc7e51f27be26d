pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Chat
import Ostrel.Chat.Base

// The picture, name and subtitle of the open room; it leads to the room's details.
Item {
    id: root

    required property ChatScreenController controller

    implicitHeight: Math.max(44, labels.height)

    OstrelLoader {
        anchors.fill: parent
        active: root.controller.hasDetails
        sourceComponent: Tappable {
            radius: 18
            text: root.controller.title
            onClicked: root.controller.openDetails()
        }
    }
    OstrelAvatar {
        id: avatar
        anchors.verticalCenter: parent.verticalCenter
        size: 36
        displayName: root.controller.title
        seed: root.controller.roomId
        source: root.controller.avatar
    }
    Item {
        id: labels
        anchors.left: avatar.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        height: title.height + subtitle.height

        OstrelText {
            id: title
            width: Math.min(Math.ceil(title.implicitWidth), labels.width - (lock.visible ? lock.width + 6 : 0))
            text: root.controller.title
            singleLine: true
            textStyle: Theme.titleMedium
            Accessible.role: Accessible.Heading
        }
        Icon {
            id: lock
            x: title.width + 6
            anchors.verticalCenter: title.verticalCenter
            visible: root.controller.encrypted
            name: "lock"
            size: 14
            color: Theme.textMuted
            Accessible.role: Accessible.Graphic
            Accessible.name: ChatStrings.endToEndEncrypted

            HoverHandler {
                id: hover
            }
            OstrelLoader {
                anchors.fill: parent
                active: hover.hovered
                sourceComponent: Item {
                    OstrelToolTip {
                        text: ChatStrings.endToEndEncrypted
                        Component.onCompleted: visible = true
                    }
                }
            }
        }
        OstrelText {
            id: subtitle
            y: title.height
            width: labels.width
            text: root.controller.subtitle
            singleLine: true
            textStyle: Theme.bodySmall
        }
    }
}
