import QtQuick
import Ostrel.Core
import Ostrel.Chat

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
        TapHandler {
            id: tap
            onSingleTapped: root.controller.dismissOutsideImage(tap.point.position, picture.imageRect)
            onDoubleTapped: {
                root.zoomsSmoothly = !Theme.reduceMotion;
                root.controller.toggleZoom(tap.point.position);
                root.zoomsSmoothly = false;
            }
        }
        DragHandler {
            id: drag

            property point handled

            target: null
            maximumPointCount: 1
            onCentroidChanged: {
                if (!drag.active)
                    return;
                const position = drag.centroid.scenePosition;
                root.controller.dragBy(Qt.point(position.x - drag.handled.x, position.y - drag.handled.y));
                drag.handled = position;
            }
            onActiveChanged: {
                drag.handled = drag.centroid.scenePressPosition;
                if (!drag.active)
                    root.controller.endDrag();
            }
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
        WheelHandler {
            acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
            onWheel: event => root.controller.zoomBy(Math.exp(event.angleDelta.y / 600), Qt.point(event.x, event.y))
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
