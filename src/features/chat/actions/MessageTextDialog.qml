import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Chat.Actions

// The text or the source of a message, to select from.
DialogFrame {
    id: root

    required property TextDialogController controller

    implicitWidth: 568
    title: root.controller.title
    actions: [
        TextButton {
            text: CommonStrings.copy
            onClicked: root.controller.copyAndClose()
        },
        FilledButton {
            text: CommonStrings.close
            minimumHeight: 40
            onClicked: root.controller.close()
        }
    ]

    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(420, content.height + 24)
        radius: 12
        color: Theme.background
        border.color: Theme.surface4

        OstrelFlickable {
            anchors.fill: parent
            anchors.margins: 12
            anchors.rightMargin: 0
            contentHeight: content.height

            SelectableText {
                id: content
                width: Math.max(200, root.width - 72)
                focus: true
                text: root.controller.text
                color: root.controller.monospace ? Theme.textSecondary : Theme.text
                font.family: root.controller.monospace ? Theme.codeFontFamily : Theme.fontFamily
                font.pixelSize: root.controller.monospace ? Theme.bodySmall.pixelSize : Theme.bodyLarge.pixelSize
            }
        }
    }
}
