pragma ComponentBehavior: Bound

import QtQuick
import Ostrel.Core

// What the buttons with a label have in common. While `busy`, a spinner takes the icon's place.
Tappable {
    id: root

    property string iconName
    property int iconSize: 18
    property bool busy: false
    property real spinnerSize: 18
    property bool compact: false
    // Lets a label that does not fit take further lines instead of being cut.
    property bool wraps: false
    property color tone: Theme.accent
    property color foreground: root.tone
    property textStyle textStyle: Theme.labelLarge
    property int pixelSize: root.textStyle.pixelSize
    property int weight: root.textStyle.weight
    property real minimumHeight: root.compact ? 32 : 40
    readonly property color shownForeground: root.enabled ? root.foreground : Theme.textMuted

    implicitHeight: Math.max(root.minimumHeight, root.implicitContentHeight + 8)
    horizontalPadding: 12
    radius: Math.min(24, root.height / 2)
    inkColor: root.foreground

    contentItem: Item {
        implicitWidth: Math.ceil(label.implicitWidth) + leading.extent
        implicitHeight: label.implicitHeight

        Row {
            anchors.centerIn: parent
            spacing: 8

            OstrelLoader {
                id: leading

                readonly property real glyphSize: root.busy ? root.spinnerSize : root.iconSize
                readonly property real extent: leading.active ? leading.glyphSize + (root.text ? 8 : 0) : 0

                anchors.verticalCenter: parent.verticalCenter
                active: root.busy || root.iconName !== ""
                visible: leading.active
                sourceComponent: root.busy ? spinner : icon
            }
            OstrelText {
                id: label
                width: Math.min(Math.ceil(label.implicitWidth), root.availableWidth - leading.extent)
                text: root.text
                singleLine: !root.wraps
                horizontalAlignment: root.wraps ? Text.AlignHCenter : Text.AlignLeft
                textStyle: root.textStyle
                font.pixelSize: root.pixelSize
                font.weight: root.weight
                color: root.shownForeground
                Accessible.ignored: true
            }
        }
    }

    Component {
        id: spinner
        InlineSpinner {
            size: root.spinnerSize
            color: root.shownForeground
        }
    }
    Component {
        id: icon
        Icon {
            name: root.iconName
            size: root.iconSize
            color: root.shownForeground
        }
    }
}
