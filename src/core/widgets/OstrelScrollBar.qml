import QtQuick
import QtQuick.Templates as T
import Ostrel.Core

T.ScrollBar {
    id: root

    implicitWidth: 12
    implicitHeight: 12
    padding: root.hovered || root.pressed ? 2 : 4
    minimumSize: Math.min(0.5, 32 / Math.max(1, root.horizontal ? root.width : root.height))
    visible: root.size > 0 && root.size < 1 && root.policy !== T.ScrollBar.AlwaysOff
    hoverEnabled: true

    contentItem: Rectangle {
        radius: 4
        color: Qt.alpha(Theme.textMuted, root.pressed ? 0.9 : root.hovered ? 0.7 : 0.4)
    }
}
