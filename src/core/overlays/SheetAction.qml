import QtQuick
import QtQuick.Layouts
import Ostrel.Core

// One row of a sheet. It does not close the sheet by itself.
Tappable {
    id: root

    property string iconName
    property string subtitle
    property bool destructive: false
    property bool selected: false

    horizontalPadding: 20
    verticalPadding: 12

    Layout.fillWidth: true
    Accessible.description: root.subtitle
    Accessible.selected: root.selected
    Keys.onDownPressed: root.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
    Keys.onUpPressed: root.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)

    contentItem: RowLayout {
        spacing: 16

        IconCircle {
            visible: root.iconName !== ""
            name: root.iconName
            tone: !root.enabled ? Theme.textMuted : root.destructive ? Theme.danger : Theme.accent
        }
        ColumnLayout {
            spacing: 2

            OstrelText {
                Layout.fillWidth: true
                text: root.text
                textStyle: Theme.titleSmall
                color: root.destructive ? Theme.danger : Theme.text
                Accessible.ignored: true
            }
            OstrelText {
                Layout.fillWidth: true
                visible: root.subtitle !== ""
                text: root.subtitle
                textStyle: Theme.bodyMedium
            }
        }
        Icon {
            visible: root.selected
            name: "check"
            color: Theme.accent
        }
    }
}
