import QtQuick
import Ostrel.Core
import Ostrel.Chat.Media

// A link to a GIF on an outside host, shown as the GIF once it may be fetched.
MediaBox {
    id: root

    property alias view: controller.view
    readonly property bool isBroken: controller.failed || picture.broken

    implicitWidth: controller.box.width
    implicitHeight: controller.mayLoad ? controller.box.height : offer.height + 24
    text: controller.mayLoad ? AttachmentStrings.gif : AttachmentStrings.externalGif
    Accessible.role: controller.mayLoad ? Accessible.Graphic : Accessible.Button
    onClicked: controller.tap()

    ExternalGifController {
        id: controller
    }
    Rectangle {
        anchors.fill: parent
        visible: !controller.mayLoad || root.isBroken
        radius: root.radius
        color: Theme.surface2
        border.color: Theme.surface4

        Icon {
            x: controller.mayLoad ? (root.width - size) / 2 : 12
            anchors.verticalCenter: parent.verticalCenter
            name: controller.mayLoad ? "broken_image_outlined" : "gif_box_outlined"
            size: controller.mayLoad ? 28 : 22
            color: Theme.textMuted
        }
        OstrelText {
            id: offer
            x: 42
            y: 12
            width: root.width - 54
            visible: !controller.mayLoad
            text: AttachmentStrings.externalGif
            textStyle: Theme.bodyMedium
            Accessible.ignored: true
        }
    }
    InViewWatcher {
        id: watcher
        anchors.fill: parent
        visible: controller.mayLoad

        ShimmerBox {
            anchors.fill: parent
            visible: picture.imageRect.width === 0 && !root.isBroken
            radius: root.radius
        }
        PictureView {
            id: picture
            anchors.fill: parent
            picture: controller.picture
            radius: root.radius
            playing: controller.playing && watcher.inView
        }
        GifBadge {}
    }
}
