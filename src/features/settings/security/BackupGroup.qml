import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Settings

// The state of the key backup, with the one action that fits it.
ColumnLayout {
    id: root

    required property SecurityController controller
    readonly property bool isLoading: root.controller.backup === SecurityController.Backup.loading
    readonly property bool hasFailed: root.controller.backup === SecurityController.Backup.failed
    readonly property bool isMissing: root.controller.backup === SecurityController.Backup.missing
    readonly property bool isLocked: root.controller.backup === SecurityController.Backup.locked
    readonly property bool isOn: root.controller.backup === SecurityController.Backup.on

    spacing: 12

    ShimmerBox {
        Layout.fillWidth: true
        Layout.preferredHeight: 96
        visible: root.isLoading
        radius: 18
    }
    ErrorBanner {
        Layout.fillWidth: true
        visible: root.hasFailed
        horizontalMargin: 0
        message: root.controller.backupError
        retryable: true
        onRetried: root.controller.retryBackup()
    }
    SettingsGroup {
        visible: !root.isLoading && !root.hasFailed

        SettingsTile {
            interactive: false
            iconName: root.isOn || root.isLocked ? "cloud_done" : "cloud_off"
            iconColor: root.isOn ? Theme.success : root.isLocked ? Theme.warning : root.isMissing ? Theme.danger : Theme.textSecondary
            title: root.controller.backupHeadline
            subtitle: root.controller.backupDescription
        }
        SettingsTile {
            visible: root.controller.hasCrossSigning
            interactive: false
            iconName: "badge_outlined"
            title: SecurityStrings.crossSigning
            subtitle: SecurityStrings.crossSigningSummary
        }
    }
    FilledButton {
        visible: root.isMissing
        enabled: !root.controller.busy
        iconName: "enhanced_encryption"
        text: SecurityStrings.setUpBackup
        wraps: true
        onClicked: root.controller.setUpBackup()
    }
    FilledButton {
        visible: root.isLocked
        enabled: !root.controller.busy
        iconName: "key"
        text: SecurityStrings.restoreFromKey
        wraps: true
        onClicked: root.controller.restoreBackup()
    }
}
