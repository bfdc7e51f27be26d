import QtQuick
import QtQuick.Layouts
import Ostrel.Core

DialogFrame {
    id: root

    required property ConfirmController controller
    readonly property confirmOptions options: root.controller.options

    title: root.options.title
    actions: [
        TextButton {
            text: root.options.cancelLabel || CommonStrings.cancel
            onClicked: root.controller.close()
        },
        TextButton {
            text: root.options.confirmLabel
            tone: root.options.destructive ? Theme.danger : Theme.accent
            onClicked: root.controller.confirm()
        }
    ]

    OstrelText {
        Layout.fillWidth: true
        visible: root.options.content.isEmpty
        text: root.options.message
        color: Theme.textSecondary
    }
    ViewHost {
        Layout.fillWidth: true
        visible: !root.options.content.isEmpty
        view: root.options.content
    }
}
