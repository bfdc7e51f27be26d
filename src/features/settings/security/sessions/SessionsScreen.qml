pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Settings

SettingsPageScaffold {
    id: root

    required property SessionsController controller
    readonly property bool hasSessions: current.count + others.count > 0

    title: SessionsStrings.title
    actions: IconButton {
        iconName: "refresh"
        text: SessionsStrings.refresh
        enabled: !root.controller.busy
        onClicked: root.controller.refresh()
    }

    Repeater {
        model: root.controller.loaded || root.controller.error ? 0 : 3

        ShimmerBox {
            Layout.fillWidth: true
            Layout.preferredHeight: 64
            Layout.topMargin: 12
            radius: 18
        }
    }
    ErrorBanner {
        Layout.fillWidth: true
        visible: root.controller.error !== ""
        horizontalMargin: 0
        message: root.controller.error
        retryable: true
        onRetried: root.controller.refresh()
    }
    EmptyState {
        visible: root.controller.loaded && !root.hasSessions
        iconName: "devices"
        title: SessionsStrings.noSessions
        message: SessionsStrings.noSessionsMessage
    }

    SettingsSectionHeader {
        visible: current.count > 0
        title: SessionsStrings.currentSession
    }
    SettingsGroup {
        visible: current.count > 0

        Repeater {
            id: current
            model: root.controller.current

            SessionTile {
                interactive: !root.controller.busy
                onClicked: root.controller.openSheet(row.id)
            }
        }
    }

    SettingsSectionHeader {
        visible: others.count > 0
        title: SessionsStrings.otherSessions(others.count)
    }
    SettingsGroup {
        visible: others.count > 0

        Repeater {
            id: others
            model: root.controller.others

            SessionTile {
                interactive: !root.controller.busy
                onClicked: root.controller.openSheet(row.id)
            }
        }
    }
    OutlinedButton {
        Layout.topMargin: 20
        visible: others.count > 0
        iconName: "logout"
        text: SessionsStrings.signOutOthers
        wraps: true
        tone: Theme.danger
        borderColor: Qt.alpha(Theme.danger, 0.5)
        busy: root.controller.busy
        enabled: !root.controller.busy
        onClicked: root.controller.signOutOthers()
    }
    SettingsNote {
        visible: root.hasSessions && !root.controller.hasEncryption
        iconName: "lock_open"
        text: SessionsStrings.noEncryptionNote
    }
}
