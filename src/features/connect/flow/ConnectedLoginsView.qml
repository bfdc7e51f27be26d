pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Connect

// The accounts of the network that are linked already.
ScrollColumn {
    id: root

    required property ConnectController controller

    horizontalPadding: 16
    topPadding: 16
    bottomPadding: 32
    maximumWidth: 720
    spacing: 8

    Repeater {
        model: root.controller.logins

        SettingsGroup {
            id: login

            required property loginRow modelData

            SettingsTile {
                interactive: false
                iconName: "check_circle"
                iconColor: login.modelData.needsAttention ? Theme.warning : Theme.success
                title: login.modelData.title
                subtitle: login.modelData.subtitle
                trailing: TextButton {
                    text: ConnectStrings.disconnect
                    tone: Theme.danger
                    onClicked: root.controller.disconnect(login.modelData.id)
                }
            }
        }
    }
    OutlinedButton {
        Layout.topMargin: 8
        Layout.fillWidth: true
        text: ConnectStrings.connectAnother
        onClicked: root.controller.connectAnother()
    }
}
