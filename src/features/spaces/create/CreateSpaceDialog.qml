import QtQuick
import Ostrel.Core
import Ostrel.Rooms
import Ostrel.Spaces

DialogFrame {
    id: root

    required property CreateRoomController controller

    implicitWidth: 380 + 48
    title: SpacesStrings.newSpace
    actions: [
        TextButton {
            text: CommonStrings.cancel
            onClicked: root.controller.close()
        },
        TextButton {
            text: SpacesStrings.create
            enabled: root.controller.canCreate
            onClicked: root.controller.submit()
        }
    ]

    OstrelTextField {
        id: name
        label: SpacesStrings.name
        focus: true
        onTextChanged: root.controller.name = text
        onAccepted: topic.forceActiveFocus()
    }
    OstrelTextArea {
        id: topic
        label: SpacesStrings.topic
        minLines: 1
        maxLines: 2
        onTextChanged: root.controller.topic = text
    }
    SwitchRow {
        text: SpacesStrings.publicSpace
        subtitle: SpacesStrings.publicSpaceHint
        isOn: root.controller.isPublic
        onSwitched: on => root.controller.isPublic = on
    }
}
