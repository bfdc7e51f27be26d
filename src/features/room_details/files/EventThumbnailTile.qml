import QtQuick
import Ostrel.Core
import Ostrel.RoomDetails

// The square picture of one photo or video; a tap opens it over the whole window, a long press or a right click
// asks for its actions.
PressableScale {
    id: root

    required property EventThumbnail controller

    signal actionsRequested

    radius: 12
    text: root.controller.name
    onClicked: root.controller.open()
    onPressAndHold: root.actionsRequested()
    onSecondaryClicked: root.actionsRequested()
    // After the first frame, so that a grid draws its placeholders first.
    Component.onCompleted: Qt.callLater(root.controller.load) // qmllint disable

    contentItem: Item {
        Rectangle {
            anchors.fill: parent
            radius: root.radius
            color: Theme.surface2

            Icon {
                anchors.centerIn: parent
                name: root.controller.video ? "movie" : "image"
                size: 22
                color: Theme.textMuted
            }
        }
        PictureView {
            id: picture
            anchors.fill: parent
            picture: root.controller.picture
            radius: root.radius
            opacity: picture.imageRect.width > 0 ? 1 : 0

            Behavior on opacity {
                NumberAnimation {
                    duration: 200
                }
            }
        }
        Icon {
            anchors.centerIn: parent
            visible: root.controller.video && !root.controller.picture.isEmpty
            name: "play_arrow"
            size: 30
            color: Qt.alpha("white", 0.7)
        }
    }
}
