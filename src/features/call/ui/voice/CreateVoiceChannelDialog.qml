import QtQuick
import Ostrel.Core
import Ostrel.Call.Ui

// The name of a new voice channel, and whether it is encrypted.
DialogFrame {
    id: root

    required property CreateVoiceChannelController controller

    implicitWidth: 380 + 48
    title: CallStrings.createVoiceChannel
    actions: [
        TextButton {
            text: CommonStrings.cancel
            onClicked: root.controller.close()
        },
        TextButton {
            text: CallStrings.create
            enabled: root.controller.canCreate
            onClicked: root.controller.submit()
        }
    ]

    OstrelTextField {
        label: CallStrings.name
        focus: true
        onTextChanged: root.controller.name = text
        onAccepted: root.controller.submit()
    }
    SwitchRow {
        text: CallStrings.endToEndEncrypted
        subtitle: CallStrings.recommendedForPrivateRooms
        isOn: root.controller.encrypted
        onSwitched: on => root.controller.encrypted = on
    }
}
