import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.People

DialogFrame {
    id: root

    required property GroupNamePrompt controller

    title: PeopleStrings.nameTheGroup
    actions: [
        TextButton {
            text: CommonStrings.cancel
            onClicked: root.controller.cancel()
        },
        TextButton {
            text: PeopleStrings.create
            enabled: root.controller.canCreate
            onClicked: root.controller.create()
        }
    ]

    OstrelTextField {
        Layout.fillWidth: true
        focus: true
        placeholderText: PeopleStrings.groupName
        Accessible.name: PeopleStrings.groupName
        onTextEdited: root.controller.name = text
        onAccepted: root.controller.create()
    }
    OstrelText {
        Layout.fillWidth: true
        text: root.controller.inviteesText
        textStyle: Theme.bodyMedium
        color: Theme.textSecondary
    }
    SwitchRow {
        Layout.fillWidth: true
        iconName: "lock"
        text: PeopleStrings.endToEndEncrypted
        isOn: root.controller.encrypted
        onSwitched: on => root.controller.encrypted = on
    }
}
