pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Chat.Base
import Ostrel.Chat.Media

// A picture, a sticker or an animated GIF file.
MediaBox {
    id: root

    property alias view: controller.view
    readonly property bool isEmpty: controller.picture.isEmpty
    readonly property bool offersAction: controller.tapToLoad || (controller.failed && !controller.sticker)

    implicitWidth: controller.box.width
    implicitHeight: controller.box.height
    radius: controller.sticker ? 12 : 14
    text: controller.label
    pressedScale: controller.tappable ? 0.97 : 1
    Accessible.role: root.offersAction ? Accessible.Button : Accessible.Graphic
    onClicked: controller.tap()

    ImageController {
        id: controller
    }
    OstrelLoader {
        anchors.fill: parent
        active: picture.imageRect.width === 0
        sourceComponent: controller.failed || controller.undecodable || controller.tapToLoad || (root.isEmpty && controller.gif && !controller.loadingGif) ? still : shimmer
    }
    PictureView {
        id: picture
        anchors.fill: parent
        picture: controller.picture
        radius: root.radius
        playing: controller.animating && ((overlay.item as InViewWatcher)?.inView ?? false)
        onUndecodable: reason => controller.dropUndecodable(reason)
    }
    Rectangle {
        anchors.fill: parent
        visible: !controller.sticker
        radius: root.radius
        color: "transparent"
        border.color: Theme.surface4
    }
    OstrelLoader {
        id: overlay
        anchors.fill: parent
        active: controller.gif
        sourceComponent: InViewWatcher {
            GifBadge {
                visible: !controller.sticker
            }
            MediaBadge {
                anchors.centerIn: parent
                visible: controller.offersPlay
                iconName: "play_arrow"
                Accessible.role: Accessible.Button
                Accessible.name: AttachmentStrings.tapToPlayGif
                Accessible.onPressAction: controller.tap()
            }
            InlineSpinner {
                anchors.centerIn: parent
                visible: controller.loadingGif && !root.isEmpty
                size: 24
            }
        }
    }
    OstrelLoader {
        anchors.fill: parent
        active: root.hovered && (controller.sticker || root.offersAction)
        sourceComponent: HoverTip {
            text: root.text
        }
    }

    Component {
        id: shimmer

        ShimmerBox {
            radius: root.radius
        }
    }
    Component {
        id: still

        Rectangle {
            radius: root.radius
            color: Theme.surface2

            Icon {
                anchors.centerIn: parent
                visible: (controller.failed || controller.undecodable) && controller.sticker
                name: "emoji_emotions_outlined"
                size: 40
                color: Theme.textMuted
            }
            Icon {
                anchors.centerIn: parent
                visible: controller.undecodable && !controller.sticker
                name: "broken_image_outlined"
                size: 28
                color: Theme.textMuted
            }
            Column {
                anchors.centerIn: parent
                visible: root.offersAction
                spacing: 6

                MediaBadge {
                    anchors.horizontalCenter: parent.horizontalCenter
                    iconName: controller.tapToLoad ? "download" : "refresh"
                    iconSize: 24
                }
                OstrelText {
                    width: root.width - 16
                    visible: controller.tapToLoad
                    horizontalAlignment: Text.AlignHCenter
                    text: root.text
                    textStyle: Theme.labelMedium
                    maximumLineCount: 2
                    Accessible.ignored: true
                }
            }
        }
    }
}
