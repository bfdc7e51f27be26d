import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Settings

SettingsPageScaffold {
    id: root

    required property SettingsHomeController controller

    title: SettingsStrings.settings
    parentLocation: "/rooms"

    SettingsProfileCard {
        controller: root.controller
    }
    SettingsGroup {
        Layout.topMargin: 12

        SettingsTile {
            iconName: "switch_account_outlined"
            title: SettingsHomeStrings.switchAccount
            showChevron: true
            onClicked: root.controller.switchAccount()
        }
        SettingsSyncTile {
            syncSwitch: root.controller.syncSwitch
            userId: root.controller.userId
        }
        SettingsTile {
            visible: root.controller.canReportProblem
            iconName: "bug_report_outlined"
            title: SettingsHomeStrings.reportProblem
            subtitle: SettingsHomeStrings.reportProblemSummary
            showChevron: true
            onClicked: root.controller.reportProblem()
        }
    }

    SettingsSectionHeader {
        // Without a network that can be connected the rows hide themselves, and their heading goes with them.
        visible: bridgeNetworks.item !== null && bridgeNetworks.item.visible
        title: SettingsStrings.bridges
    }
    ViewHost {
        id: bridgeNetworks
        Layout.fillWidth: true
        view: root.controller.bridgeNetworks
    }

    SettingsSectionHeader {
        title: SettingsStrings.account
    }
    SettingsRowGroup {
        model: root.controller.accountRows
        onOpened: id => root.controller.open(id)
    }

    SettingsSectionHeader {
        title: SettingsHomeStrings.securitySection
    }
    SettingsRowGroup {
        model: root.controller.securityRows
        onOpened: id => root.controller.open(id)
    }

    SettingsSectionHeader {
        title: SettingsHomeStrings.aboutSection
    }
    SettingsRowGroup {
        model: root.controller.aboutRows
        onOpened: id => root.controller.open(id)
    }

    OutlinedButton {
        Layout.topMargin: 24
        text: SettingsHomeStrings.signOut
        iconName: "logout"
        tone: Theme.danger
        borderColor: Qt.alpha(Theme.danger, 0.5)
        busy: root.controller.signOut.busy
        enabled: !root.controller.signOut.busy
        onClicked: root.controller.signOut.signOut()
    }
}
