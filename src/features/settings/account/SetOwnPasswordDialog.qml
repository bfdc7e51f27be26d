import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Settings

DialogFrame {
    id: root

    required property SetOwnPasswordController controller

    function save() {
        root.controller.save(password.text, repeat.text);
    }

    title: AccountStrings.ownPasswordTitle
    actions: [
        TextButton {
            text: CommonStrings.cancel
            enabled: !root.controller.busy
            onClicked: root.controller.close()
        },
        FilledButton {
            text: CommonStrings.save
            compact: true
            busy: root.controller.busy
            enabled: !root.controller.busy
            onClicked: root.save()
        }
    ]

    OstrelText {
        Layout.fillWidth: true
        text: AccountStrings.ownPasswordExplanation
        textStyle: Theme.bodyMedium
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 4

        SelectableText {
            Layout.fillWidth: true
            text: root.controller.userId
            color: Theme.accent
        }
        IconButton {
            iconName: "content_copy"
            text: CommonStrings.copy
            onClicked: root.controller.copyUserId()
        }
    }
    OstrelTextField {
        id: password
        focus: true
        label: AccountStrings.password
        enabled: !root.controller.busy
        obscured: true
        revealable: true
    }
    OstrelTextField {
        id: repeat
        label: AccountStrings.confirmPassword
        enabled: !root.controller.busy
        obscured: true
        revealed: password.revealed
        onAccepted: root.save()
    }
    OstrelText {
        Layout.fillWidth: true
        visible: root.controller.errorText !== ""
        text: root.controller.errorText
        color: Theme.danger
    }
}
