import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Feedback

// The section "Diagnostics" of the security page.
Item {
    id: root

    required property DiagnoseEinstellungenController controller

    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        width: root.width
        spacing: 0

        SettingsSectionHeader {
            title: FeedbackStrings.diagnostics
        }
        SettingsGroup {
            SettingsSwitchTile {
                iconName: "bug_report_outlined"
                title: FeedbackStrings.sendDiagnostics
                subtitle: root.controller.sendenHinweis
                value: root.controller.sendenAktiv
                onChanged: on => root.controller.setSendenAktiv(on)
            }
            SettingsSwitchTile {
                iconName: "history"
                title: FeedbackStrings.recordUsage
                subtitle: FeedbackStrings.recordUsageHint
                value: root.controller.protokollAktiv
                onChanged: on => root.controller.setProtokollAktiv(on)
            }
            SettingsTile {
                iconName: "network_check"
                title: FeedbackStrings.checkReportChain
                subtitle: root.controller.selbsttestUntertitel
                onClicked: root.controller.pruefen()
            }
        }
        SettingsNote {
            Layout.fillWidth: true
            iconName: "info_outlined"
            text: FeedbackStrings.diagnosticsNote
        }
    }
}
