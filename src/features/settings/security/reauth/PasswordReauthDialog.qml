import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Settings

DialogFrame {
    id: root

    required property PasswordReauthController controller

    title: root.controller.title
    actions: [
        TextButton {
            text: CommonStrings.cancel
            onClicked: root.controller.close()
        },
        TextButton {
            text: ReauthStrings.confirm
            onClicked: root.controller.submit(field.text)
        }
    ]

    OstrelText {
        Layout.fillWidth: true
        text: root.controller.message
        textStyle: Theme.bodyMedium
        color: Theme.textSecondary
    }
    OstrelText {
        Layout.fillWidth: true
        text: root.controller.userId
        textStyle: Theme.labelSmall
        color: Theme.textMuted
    }
    OstrelTextField {
        id: field
        focus: true
        prefixIcon: "lock_outlined"
        placeholderText: ReauthStrings.password
        obscured: true
        revealable: true
        onAccepted: root.controller.submit(field.text)
    }
}
