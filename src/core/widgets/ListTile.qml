import QtQuick
import QtQuick.Layouts
import Ostrel.Core

// A row with a title (`text`) and a subtitle between an icon or `leading` items and `trailing` items.
Tappable {
    id: root

    property string subtitle
    property string iconName
    property color iconColor: root.destructive ? Theme.danger : Theme.textSecondary
    property alias leading: leadingRow.data
    property alias trailing: trailingRow.data
    // Under the subtitle, for what is more than a line of text.
    property alias below: belowColumn.data
    property bool selected: false
    property bool destructive: false
    property bool singleLine: false
    // A row that only informs takes neither the pointer nor the focus.
    property bool interactive: true

    implicitHeight: Math.max(root.subtitle ? 68 : 52, root.implicitContentHeight + root.topPadding + root.bottomPadding)
    horizontalPadding: 16
    verticalPadding: 8
    radius: 18
    color: root.selected ? Theme.surface2 : "transparent"
    hoverEnabled: root.enabled && root.interactive
    down: root.interactive && root.pressed
    focusPolicy: root.interactive ? Qt.TabFocus : Qt.NoFocus

    Layout.fillWidth: true
    Accessible.role: root.interactive ? Accessible.Button : Accessible.ListItem
    Accessible.description: root.subtitle

    contentItem: RowLayout {
        spacing: 12

        Icon {
            visible: root.iconName !== ""
            name: root.iconName
            color: root.enabled ? root.iconColor : Theme.textMuted
        }
        RowLayout {
            id: leadingRow
            Layout.fillWidth: false
            visible: leadingRow.children.length > 0
        }
        Column {
            Layout.fillWidth: true
            Layout.preferredWidth: Math.ceil(Math.max(title.implicitWidth, subtitle.implicitWidth))

            OstrelText {
                id: title
                width: parent.width
                text: root.text
                singleLine: root.singleLine
                textStyle: Theme.titleSmall
                color: !root.enabled ? Theme.textMuted : root.destructive ? Theme.danger : Theme.text
                Accessible.ignored: true
            }
            OstrelText {
                id: subtitle
                width: parent.width
                visible: root.subtitle !== ""
                text: root.subtitle
                singleLine: root.singleLine
                textStyle: Theme.bodyMedium
            }
            Column {
                id: belowColumn
                width: parent.width
                visible: belowColumn.children.length > 0
            }
        }
        RowLayout {
            id: trailingRow
            Layout.fillWidth: false
            visible: trailingRow.children.length > 0
        }
    }
}
