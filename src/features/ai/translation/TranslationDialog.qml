import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Ai

// One message in the language of the interface.
DialogFrame {
    id: root

    required property TranslationDialogController controller

    implicitWidth: 520
    title: AiStrings.translation
    actions: [
        TextButton {
            visible: root.controller.canCopy
            text: AiStrings.copyTranslation
            onClicked: root.controller.copy()
        },
        TextButton {
            text: CommonStrings.close
            onClicked: root.controller.close()
        }
    ]

    RowLayout {
        Layout.topMargin: 16
        Layout.bottomMargin: 16
        visible: root.controller.translating
        spacing: 12

        InlineSpinner {
            size: 18
        }
        OstrelText {
            text: AiStrings.translating
            color: Theme.textSecondary
        }
    }
    OstrelText {
        Layout.fillWidth: true
        visible: !root.controller.translating && !root.controller.canCopy
        text: root.controller.text
        color: root.controller.failed ? "#F87171" : Theme.textSecondary
    }
    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(420, content.height + 24)
        visible: root.controller.canCopy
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
                text: root.controller.text
                font.pixelSize: Theme.bodyLarge.pixelSize
            }
        }
    }
}
