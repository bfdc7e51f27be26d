pragma ComponentBehavior: Bound

import QtQuick
import Ostrel.Core

// A round button that shows an icon. Its `text` is its tooltip and its accessible name.
Tappable {
    id: root

    property alias iconName: icon.name
    property alias iconSize: icon.size
    property color iconColor: Theme.textSecondary
    property bool compact: false
    // Once pressed it needs no explaining, until the pointer comes to it anew.
    property bool explained: false
    // Looks unavailable. One that says why when pressed is dimmed and left enabled, since a disabled button is
    // never hovered, focused or pressed.
    property bool dimmed: !root.enabled

    implicitWidth: root.compact ? 32 : 40
    implicitHeight: root.implicitWidth
    radius: root.height / 2

    onPressed: root.explained = true
    onHoveredChanged: root.explained = false
    onVisualFocusChanged: if (root.visualFocus) root.explained = false

    contentItem: Icon {
        id: icon
        size: root.compact ? 18 : 22
        color: root.dimmed ? Qt.alpha(Theme.textMuted, 0.6) : root.iconColor
    }

    // A button that leaves the window, as when a sheet closes under the pointer, still counts as hovered; its
    // tooltip would then have no window to open in.
    OstrelLoader {
        anchors.fill: parent
        active: root.text !== "" && (root.hovered || root.visualFocus) && !root.explained && root.Window.window !== null
        sourceComponent: Item {
            OstrelToolTip {
                text: root.text
                Component.onCompleted: visible = true
            }
        }
    }
}
