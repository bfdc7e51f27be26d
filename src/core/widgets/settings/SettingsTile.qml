import QtQuick
import QtQuick.Layouts
import Ostrel.Core

// A row of a `SettingsGroup`. React to `clicked`; a row that only informs is not `interactive`.
Tappable {
    id: root

    property alias iconName: bubble.iconName
    property color iconColor: root.destructive ? Theme.danger : Theme.accent
    property string title
    property string subtitle
    // A short text at the row's end, before `trailing` and the chevron.
    property string value
    property alias trailing: trailingRow.data
    // Items under the subtitle, for a control that a narrow row has no room for at its end.
    property alias below: belowRow.data
    property bool destructive: false
    // It shows only on an interactive row without a visible `trailing` item.
    property bool showChevron: false
    property bool interactive: true
    // Whether the icon gives way to a wide `trailing` item in a narrow row. Rows whose cards line their
    // dividers up with the text keep it.
    property bool iconGivesWay: true

    text: root.title
    horizontalPadding: 16
    verticalPadding: 12
    hoverEnabled: root.enabled && root.interactive
    down: root.interactive && root.pressed
    focusPolicy: root.interactive ? Qt.TabFocus : Qt.NoFocus

    Layout.fillWidth: true
    Accessible.role: root.interactive ? Accessible.Button : Accessible.ListItem
    Accessible.description: root.subtitle

    background: Item {
        SettingsRowBackground {
            anchors.fill: parent
            visible: root.down || root.hovered || root.visualFocus
            row: root
            color: Qt.alpha(Theme.text, root.down ? 0.12 : 0.06)
        }
        FocusRing {
            anchors.margins: 2
            radius: 15
            visible: root.visualFocus
        }
    }
    contentItem: RowLayout {
        spacing: 12

        SettingsIconBubble {
            id: bubble
            // In a very narrow row the words need its place more.
            visible: !root.iconGivesWay || trailingRow.implicitWidth < root.width / 3 || root.width === 0
            tone: root.enabled ? root.iconColor : Theme.textMuted
        }
        Column {
            Layout.fillWidth: true
            spacing: 2

            OstrelText {
                width: parent.width
                text: root.title
                textStyle: Theme.titleSmall
                color: !root.enabled ? Theme.textMuted : root.destructive ? Theme.danger : Theme.text
                Accessible.ignored: true
            }
            OstrelText {
                width: parent.width
                visible: root.subtitle !== ""
                text: root.subtitle
                textStyle: Theme.bodyMedium
            }
            Row {
                id: belowRow
                visible: belowRow.children.length > 0
            }
        }
        OstrelText {
            visible: root.value !== ""
            text: root.value
            textStyle: Theme.bodyMedium
            color: Theme.textSecondary
        }
        RowLayout {
            id: trailingRow
            Layout.fillWidth: false
            visible: trailingRow.children.length > 0
        }
        Icon {
            // A layout leaves out the items that are not visible, so it is as wide as those that are.
            visible: root.showChevron && root.interactive && trailingRow.implicitWidth === 0
            name: "chevron_right"
            color: Theme.textMuted
        }
    }
}
