import QtQuick
import Ostrel.Core
import Ostrel.Rooms

DialogFrame {
    id: root

    required property CreateRoomController controller

    implicitWidth: 380 + 48
    title: RoomActionStrings.newRoom
    actions: [
        TextButton {
            text: CommonStrings.cancel
            onClicked: root.controller.close()
        },
        TextButton {
            text: RoomActionStrings.createRoom
            enabled: root.controller.canCreate
            onClicked: root.controller.submit()
        }
    ]

    OstrelTextField {
        label: RoomActionStrings.name
        focus: true
        onTextChanged: root.controller.name = text
        onAccepted: root.controller.submit()
    }
    OstrelTextArea {
        label: RoomActionStrings.topic
        minLines: 1
        maxLines: 2
        onTextChanged: root.controller.topic = text
    }
    SwitchRow {
        text: RoomActionStrings.encrypted
        subtitle: root.controller.isPublic ? RoomActionStrings.encryptionUnavailable : RoomActionStrings.encryptionRecommended
        enabled: !root.controller.isPublic
        isOn: root.controller.isEncrypted
        onSwitched: on => root.controller.wantsEncryption = on
    }
    SwitchRow {
        text: RoomActionStrings.publicRoom
        subtitle: RoomActionStrings.publicRoomHint
        isOn: root.controller.isPublic
        onSwitched: on => root.controller.isPublic = on
    }
}
