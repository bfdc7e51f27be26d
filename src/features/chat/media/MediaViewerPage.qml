import QtQuick
import Ostrel.Core
import Ostrel.Chat.Media

// A picture over the whole window. It zooms by wheel, pinch and double tap, and closes by a tap beside it or a drag.
Rectangle {
    id: root

    required property MediaViewerController controller
    property bool zoomsSmoothly: false

    color: Qt.alpha("black", root.controller.backdropOpacity)
    clip: true

    Binding {
        target: root.controller
        property: "viewport"
        value: Qt.size(root.width, root.height)
    }
    Item {
        anchors.fill: parent

        PictureView {
            id: picture
            x: root.controller.offset.x
            y: root.controller.offset.y + root.controller.dragOffset
            width: root.width
            height: root.height
            transformOrigin: Item.TopLeft
            scale: root.controller.scale
            picture: root.controller.picture
            detail: root.controller.zoomed ? 6 : 1
            playing: picture.visible

            Behavior on x {
                enabled: root.zoomsSmoothly

                NumberAnimation {
                    duration: 200
                }
            }
            Behavior on y {
                enabled: root.zoomsSmoothly

                NumberAnimation {
                    duration: 200
                }
            }
            Behavior on scale {
                enabled: root.zoomsSmoothly

                NumberAnimation {
                    duration: 200
                }
            }
        }
        // Not pointer handlers: those would share the press with the handlers of the timeline underneath.
        MouseArea {
            id: pointer

            property point last
            property real travelled: 0

            anchors.fill: parent
            onPressed: mouse => {
                // A finger stays free to become part of a pinch.
                pointer.preventStealing = mouse.source === Qt.MouseEventNotSynthesized;
                pointer.last = Qt.point(mouse.x, mouse.y);
                pointer.travelled = 0;
            }
            onPositionChanged: mouse => {
                const step = Qt.point(mouse.x - pointer.last.x, mouse.y - pointer.last.y);
                pointer.last = Qt.point(mouse.x, mouse.y);
                pointer.travelled += Math.hypot(step.x, step.y);
                root.controller.dragBy(step);
            }
            onReleased: root.controller.endDrag()
            onCanceled: root.controller.cancelDrag()
            onClicked: if (pointer.travelled < Application.styleHints.startDragDistance) root.controller.dismissOutsideImage(pointer.last, picture.imageRect)
            onDoubleClicked: {
                root.zoomsSmoothly = !Theme.reduceMotion;
                root.controller.toggleZoom(pointer.last);
                root.zoomsSmoothly = false;
            }
            onWheel: wheel => root.controller.zoomBy(Math.exp(wheel.angleDelta.y / 600), Qt.point(wheel.x, wheel.y))
        }
        PinchHandler {
            id: pinch

            property real handled: 1

            target: null
            onActiveChanged: pinch.handled = 1
            onActiveScaleChanged: {
                if (pinch.active)
                    root.controller.zoomBy(pinch.activeScale / pinch.handled, pinch.centroid.position);
                pinch.handled = pinch.activeScale;
            }
        }
    }
    InlineSpinner {
        anchors.centerIn: parent
        visible: root.controller.picture.isEmpty && !root.controller.failed
        size: 36
        strokeWidth: 3
        color: "white"
    }
    OstrelText {
        anchors.centerIn: parent
        visible: root.controller.picture.isEmpty && root.controller.failed
        text: AttachmentStrings.couldNotLoadImage
        color: Qt.alpha("white", 0.7)
    }
    Icon {
        anchors.centerIn: parent
        visible: picture.broken
        name: "broken_image_outlined"
        size: 48
        color: Qt.alpha("white", 0.54)
    }
    MediaTopBar {
        width: root.width
        title: root.controller.title || AttachmentStrings.image
        saver: root.controller.saver
        onBackClicked: root.controller.close()
    }
}
