pragma ComponentBehavior: Bound

import QtQuick
import Ostrel.Core
import Ostrel.Call.RemoteControl

// Remote control over the big tile of another participant's shared screen: the request, the wait and the
// control with their buttons, and while this device controls the screen, the layer that sends the pointer and
// the keys.
Item {
    id: root

    required property RemoteControlTile controller
    property bool fullscreen: false
    // The full-screen view's, which its leave button closes.
    property RemoteControlFullscreenController overlay: null

    component ToolButton: IconButton {
        property bool destructive: false

        compact: true
        color: destructive ? Theme.danger : Qt.alpha(Theme.background, 0.7)
        iconColor: destructive ? Theme.accentText : Theme.text
    }
    component Pill: Rectangle {
        id: pill

        property string iconName
        property string text
        property bool highlighted: false
        property real maximumWidth: Infinity

        implicitWidth: Math.min(pillIcon.width + pillText.implicitWidth + 26, pill.maximumWidth)
        // A text too long for the width takes a second line, so that how to end control stays whole.
        implicitHeight: Math.max(32, pillText.height + 12)
        radius: 16
        color: pill.highlighted ? Theme.accent : Qt.alpha(Theme.background, 0.7)

        Row {
            anchors.centerIn: parent
            spacing: 6

            Icon {
                id: pillIcon

                anchors.verticalCenter: parent.verticalCenter
                name: pill.iconName
                size: 16
                color: pill.highlighted ? Theme.accentText : Theme.text
            }
            OstrelText {
                id: pillText

                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(pillText.implicitWidth, pill.width - pillIcon.width - 26)
                maximumLineCount: 2
                text: pill.text
                textStyle: Theme.labelMedium
                color: pill.highlighted ? Theme.accentText : Theme.text
            }
        }
    }

    Binding {
        target: root.controller
        property: "fullscreen"
        value: root.fullscreen
    }
    // Only the tile that shows tells how a session ended.
    Binding {
        target: root.controller
        property: "announces"
        value: root.visible && !root.fullscreen
    }
    OstrelLoader {
        anchors.fill: parent
        anchors.margins: 2
        active: root.controller.mode === "controlling"
        sourceComponent: RemoteCaptureLayer {
            id: layer

            tile: root.controller
            videoSize: root.controller.surfaceSize
            Accessible.role: Accessible.Client
            Accessible.name: RemoteControlStrings.inControl

            Rectangle {
                visible: layer.hasCursor
                x: layer.cursorPosition.x - 6
                y: layer.cursorPosition.y - 6
                width: 12
                height: 12
                radius: 6
                color: Qt.alpha(Theme.accent, 0.8)
                border.width: 2
                border.color: Theme.accentText
            }
        }
    }
    Row {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 8
        spacing: 4

        Pill {
            visible: root.controller.mode === "requesting"
            // Beside its one button.
            maximumWidth: root.width - 16 - 36
            iconName: "hourglass_empty"
            text: RemoteControlStrings.waiting(root.controller.peerName)
        }
        ToolButton {
            visible: root.controller.mode === "requesting"
            iconName: "close"
            text: RemoteControlStrings.cancelRequest
            onClicked: root.controller.stop()
        }
        Pill {
            visible: root.controller.mode === "controlling"
            // Beside its two buttons.
            maximumWidth: root.width - 16 - 72
            highlighted: true
            iconName: "mouse"
            text: RemoteControlStrings.inControl
        }
        ToolButton {
            visible: root.controller.mode === "controlling"
            iconName: root.fullscreen ? "fullscreen_exit" : "fullscreen"
            text: root.fullscreen ? RemoteControlStrings.leaveFullScreen : RemoteControlStrings.fullScreen
            onClicked: {
                if (!root.fullscreen)
                    root.controller.openFullscreen();
                else if (root.overlay)
                    root.overlay.close();
            }
        }
        ToolButton {
            visible: root.controller.mode === "controlling"
            destructive: true
            iconName: "stop"
            text: RemoteControlStrings.stopControlling
            onClicked: root.controller.stop()
        }
        TonalButton {
            id: requestButton

            visible: root.controller.mode === "idle"
            compact: true
            color: Qt.alpha(Theme.background, 0.7)
            foreground: Theme.text
            iconName: "mouse_outlined"
            text: RemoteControlStrings.requestControl
            onClicked: root.controller.request()

            OstrelToolTip {
                visible: requestButton.hovered
                text: RemoteControlStrings.requestControl
            }
        }
    }
}
