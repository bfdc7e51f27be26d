import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Chat.Actions

DialogFrame {
    id: root

    required property ReasonDialogController controller

    title: ActionStrings.deleteTitle
    spacing: 16
    actions: [
        TextButton {
            text: CommonStrings.cancel
            onClicked: root.controller.close()
        },
        FilledButton {
            text: ActionStrings.remove
            tone: Theme.danger
            minimumHeight: 40
            onClicked: root.controller.confirm(reason.text)
        }
    ]

    OstrelText {
        Layout.fillWidth: true
        text: ActionStrings.deleteExplanation
        textStyle: Theme.bodyMedium
    }
    OstrelTextField {
        id: reason
        focus: true
        label: ActionStrings.optionalReason
        onAccepted: root.controller.confirm(reason.text)
    }
}
