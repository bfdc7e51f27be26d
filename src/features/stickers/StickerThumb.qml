import QtQuick
import Ostrel.Core
import Ostrel.Stickers

// The picture of one sticker. Ask for `load` with `sidePx`.
Item {
    id: root

    property real size: 72
    property PictureLoad load
    readonly property int sidePx: Math.round(root.size * root.Screen.devicePixelRatio)

    implicitWidth: root.size
    implicitHeight: root.size

    PictureView {
        id: picture
        anchors.fill: parent
        picture: root.load.picture
        playing: root.visible && !Theme.reduceMotion
        opacity: picture.imageRect.width > 0 ? 1 : 0

        Behavior on opacity {
            NumberAnimation {
                duration: 120 * Theme.motion
            }
        }
    }
    Icon {
        anchors.centerIn: parent
        visible: root.load.failed || picture.broken
        name: "image_outlined"
        size: root.size / 3
        color: Theme.textMuted
    }
}
