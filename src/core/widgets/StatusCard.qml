import QtQuick
import QtQuick.Layouts
import Ostrel.Core

// Tells of something that is going on, with its own outer margins. A negative `progress` is unknown.
Item {
    id: root

    property string iconName
    property string title
    property string message
    property color tone: Theme.accent
    property string trailingText
    property real progress: -1
    property bool showProgress: false
    property bool busy: false
    property string actionLabel
    property bool dismissible: false

    signal actionClicked
    signal dismissed

    implicitHeight: column.implicitHeight + 24 + 20
    Layout.fillWidth: true

    Rectangle {
        x: 16
        y: 8
        width: root.width - 32
        height: root.height - 20
        radius: 18
        color: Theme.over(root.tone, 0.08, Theme.surface1)
        border.color: Qt.alpha(root.tone, 0.4)

        ColumnLayout {
            id: column
            x: 16
            y: 12
            width: parent.width - 24
            spacing: 0

            RowLayout {
                spacing: 0

                IconCircle {
                    id: circle
                    Layout.alignment: Qt.AlignTop
                    name: root.iconName
                    iconSize: 22
                    tone: root.tone

                    NumberAnimation on rotation {
                        running: root.busy && root.visible && !Theme.reduceMotion
                        loops: Animation.Infinite
                        from: 0
                        to: 360
                        duration: 1400
                        onStopped: circle.rotation = 0
                    }
                }
                ColumnLayout {
                    Layout.alignment: Qt.AlignTop
                    Layout.leftMargin: 12
                    Layout.topMargin: 2
                    spacing: 2

                    OstrelText {
                        Layout.fillWidth: true
                        text: root.title
                        textStyle: Theme.titleSmall
                    }
                    OstrelText {
                        Layout.fillWidth: true
                        text: root.message
                        textStyle: Theme.bodySmall
                        color: Theme.textSecondary
                    }
                }
                OstrelText {
                    Layout.alignment: Qt.AlignTop
                    Layout.leftMargin: 8
                    Layout.topMargin: 2
                    visible: root.trailingText !== ""
                    text: root.trailingText
                    textStyle: Theme.labelMedium
                    color: root.tone
                }
                IconButton {
                    Layout.alignment: Qt.AlignTop
                    visible: root.dismissible
                    compact: true
                    iconName: "close"
                    text: CommonStrings.dismiss
                    onClicked: root.dismissed()
                }
                Item {
                    implicitWidth: 8
                    visible: !root.dismissible
                }
            }
            OstrelProgressBar {
                Layout.leftMargin: 52
                Layout.topMargin: 12
                Layout.rightMargin: 8
                implicitHeight: 5
                visible: root.showProgress
                indeterminate: root.progress < 0
                value: Math.max(0, root.progress)
                tone: root.tone
                color: Qt.alpha(root.tone, 0.16)

                Behavior on value {
                    NumberAnimation {
                        duration: 320 * Theme.motion
                        easing.type: Easing.OutCubic
                    }
                }
            }
            TonalButton {
                Layout.leftMargin: 52
                Layout.topMargin: 8
                Layout.maximumWidth: column.width - 52
                visible: root.actionLabel !== ""
                compact: true
                text: root.actionLabel
                tone: root.tone
                onClicked: root.actionClicked()
            }
        }
    }
}
