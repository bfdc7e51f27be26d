import QtQuick
import QtQuick.Layouts
import Ostrel.Core

// A row of a `SectionCard`: an icon in a tinted circle, a title, an optional subtitle and value, and a trailing
// item or a chevron. React to `clicked`; a row that only informs is not `interactive` and ignores the pointer.
PressableScale {
    id: root

    property string iconName
    property string title
    property string subtitle
    // A short text at the row's end, before `trailing` and the chevron.
    property string value
    property alias trailing: trailingRow.data
    property bool destructive: false
    // It shows only on an interactive row without a visible `trailing` item.
    property bool showChevron: false
    property bool interactive: true
    // The colour of the icon and its circle; the accent when not set. A destructive row is red regardless.
    property color tint: "transparent"
    readonly property color rowColor: !root.enabled ? Theme.textMuted
                                                    : root.destructive ? Theme.danger
                                                                       : root.tint.a > 0 ? root.tint : Theme.accent

    text: root.title
    horizontalPadding: 16
    verticalPadding: 12
    hoverEnabled: root.enabled && root.interactive
    down: root.interactive && root.pressed
    focusPolicy: root.interactive ? Qt.TabFocus : Qt.NoFocus
    pressedScale: 0.99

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

        Rectangle {
            implicitWidth: 36
            implicitHeight: 36
            radius: 18
            color: Theme.over(root.rowColor, 0.16, Theme.surface1)

            Icon {
                anchors.centerIn: parent
                name: root.iconName
                size: 19
                color: root.rowColor
            }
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
                color: Theme.textSecondary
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
