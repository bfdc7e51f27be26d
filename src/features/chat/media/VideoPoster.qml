import QtQuick
import Ostrel.Core
import Ostrel.Chat.Media

// The thumbnail of a video, and a shimmer for as long as there is none.
PictureView {
    id: root

    required property VideoController controller

    picture: root.controller.poster
    radius: 14
    onUndecodable: reason => root.controller.reportUndecodable(reason)

    ShimmerBox {
        anchors.fill: parent
        visible: root.controller.poster.isEmpty
        radius: root.radius
    }
}
