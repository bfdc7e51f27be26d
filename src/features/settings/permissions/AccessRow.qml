import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Settings

// One access: what it is for, its state, and what can be done about it.
Item {
    id: root

    required property accessEntry row
    readonly property color statusColor: root.row.isReady ? Theme.success : root.row.isMissing ? Theme.warning : root.row.isRefused ? Theme.danger : Theme.textMuted

    signal primaryClicked
    signal secondaryClicked

    implicitHeight: column.implicitHeight + 32
    Layout.fillWidth: true

    SettingsRowBackground {
        anchors.fill: parent
        visible: root.row.highlighted
        row: root
        color: Qt.alpha(Theme.accent, 0.08)

        Item {
            width: 3
            height: root.height
            clip: true

            SettingsRowBackground {
                width: root.width
                height: root.height
                row: root
                color: Theme.accent
            }
        }
    }
    SettingsIconBubble {
        id: bubble
        x: 16
        y: 16
        iconName: root.row.icon
        tone: root.row.isReady ? Theme.success : Theme.accent
    }
    ColumnLayout {
        id: column
        x: bubble.x + bubble.width + 12
        y: 16
        width: root.width - column.x - 16
        spacing: 6

        Item {
            id: heading

            readonly property bool fitsOneLine: title.implicitWidth + 8 + chip.width <= heading.width

            Layout.fillWidth: true
            implicitHeight: Math.max(title.height, chip.y + chip.height)

            OstrelText {
                id: title
                width: heading.width
                text: root.row.title
                textStyle: Theme.titleSmall
            }
            Rectangle {
                id: chip
                x: heading.fitsOneLine ? heading.width - chip.width : 0
                y: heading.fitsOneLine ? 0 : title.height + 4
                implicitWidth: status.implicitWidth + 16
                implicitHeight: status.implicitHeight + 6
                radius: chip.height / 2
                color: Qt.alpha(root.statusColor, 0.14)

                OstrelText {
                    id: status
                    anchors.centerIn: parent
                    text: root.row.isReady ? PermissionsStrings.ready : root.row.isMissing ? PermissionsStrings.missing : root.row.isRefused ? PermissionsStrings.refused : PermissionsStrings.notNeeded
                    textStyle: Theme.labelSmall
                    color: root.statusColor
                }
            }
        }
        OstrelText {
            Layout.fillWidth: true
            text: root.row.description
            textStyle: Theme.bodyMedium
            color: Theme.textMuted
        }
        OstrelText {
            Layout.fillWidth: true
            visible: root.row.note !== ""
            text: root.row.note
            textStyle: Theme.bodyMedium
            color: root.row.isRefused ? Theme.danger : Theme.textSecondary
        }
        Flow {
            Layout.fillWidth: true
            Layout.topMargin: 4
            visible: root.row.primaryAction !== "" || root.row.secondaryAction !== ""
            enabled: !root.row.busy
            spacing: 8

            FilledButton {
                width: Math.min(implicitWidth, column.width)
                wraps: true
                visible: root.row.highlighted
                compact: true
                minimumHeight: 44
                text: root.row.primaryAction
                onClicked: root.primaryClicked()
            }
            TonalButton {
                width: Math.min(implicitWidth, column.width)
                wraps: true
                visible: root.row.primaryAction !== "" && !root.row.highlighted
                text: root.row.primaryAction
                onClicked: root.primaryClicked()
            }
            TextButton {
                width: Math.min(implicitWidth, column.width)
                wraps: true
                visible: root.row.secondaryAction !== ""
                text: root.row.secondaryAction
                onClicked: root.secondaryClicked()
            }
        }
    }
}
