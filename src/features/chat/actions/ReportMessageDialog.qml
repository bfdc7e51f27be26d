import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Chat.Actions

DialogFrame {
    id: root

    required property ReasonDialogController controller

    title: ActionStrings.reportTitle
    spacing: 16
    actions: [
        TextButton {
            text: CommonStrings.cancel
            onClicked: root.controller.close()
        },
        FilledButton {
            text: ActionStrings.report
            minimumHeight: 40
            onClicked: root.controller.confirm(reason.text)
        }
    ]

    OstrelText {
        Layout.fillWidth: true
        text: ActionStrings.reportExplanation
        textStyle: Theme.bodyMedium
    }
    OstrelTextArea {
        id: reason
        focus: true
        label: ActionStrings.reason
        maxLines: 3
    }
}
