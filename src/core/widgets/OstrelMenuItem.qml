import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Ostrel.Core

// Set `shown` and not `visible` to leave an item out.
T.MenuItem {
    id: root

    property string iconName
    property int iconSize: 20
    property bool destructive: false
    property bool selected: false
    property bool shown: true

    implicitWidth: root.shown ? root.implicitContentWidth + root.leftPadding + root.rightPadding : 0
    implicitHeight: root.shown ? Math.max(48, root.implicitContentHeight + 12) : 0
    visible: root.shown
    enabled: root.shown
    horizontalPadding: 12
    hoverEnabled: true
    Accessible.name: root.text

    contentItem: RowLayout {
        spacing: 12

        Icon {
            visible: root.iconName !== ""
            name: root.iconName
            size: root.iconSize
            color: root.destructive ? Theme.danger : Theme.textSecondary
        }
        OstrelText {
            Layout.fillWidth: true
            text: root.text
            singleLine: true
            color: !root.enabled ? Theme.textMuted : root.destructive ? Theme.danger : Theme.text
            Accessible.ignored: true
        }
        Icon {
            visible: root.selected || root.checked
            name: "check"
            size: 18
            color: Theme.accent
        }
    }
    background: Rectangle {
        radius: 12
        color: Qt.alpha(Theme.text, root.down ? 0.14 : root.highlighted ? 0.09 : 0)
    }
}
