import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Settings

DialogFrame {
    id: root

    required property DeactivateDialogController controller

    title: AccountStrings.deactivateAccount
    actions: [
        TextButton {
            text: CommonStrings.cancel
            onClicked: root.controller.close()
        },
        TextButton {
            text: AccountStrings.deactivate
            tone: Theme.danger
            enabled: root.controller.canDeactivate
            onClicked: root.controller.confirm()
        }
    ]

    OstrelText {
        Layout.fillWidth: true
        text: AccountStrings.deactivateWarning
        color: Theme.textSecondary
    }
    OstrelText {
        Layout.fillWidth: true
        text: AccountStrings.typeUserId
    }
    SelectableText {
        Layout.fillWidth: true
        text: root.controller.userId
        color: Theme.danger
    }
    OstrelTextField {
        id: field
        focus: true
        placeholderText: AccountStrings.userIdHint
        inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
        onTextChanged: {
            root.controller.confirmation = field.text;
            if (field.text !== root.controller.confirmation)
                field.text = root.controller.confirmation;
        }
    }
    OstrelCheckBox {
        Layout.fillWidth: true
        text: AccountStrings.eraseMessages
        checked: root.controller.erase
        onToggled: root.controller.erase = checked
    }
    OstrelText {
        Layout.fillWidth: true
        Layout.leftMargin: 44
        text: AccountStrings.eraseMessagesSubtitle
        textStyle: Theme.bodySmall
        color: Theme.textSecondary
    }
}
