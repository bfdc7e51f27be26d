pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Chat.Keys

// Why the key of a message has not arrived, and what can be done about it.
ScrollColumn {
    id: root

    required property KeyRequestController controller

    ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 20
        Layout.rightMargin: 20
        Layout.bottomMargin: 16
        spacing: 12

        Repeater {
            model: root.controller.blocks

            RowLayout {
                id: block

                required property keyRequestBlock modelData

                spacing: 12

                Icon {
                    Layout.alignment: Qt.AlignTop
                    name: block.modelData.icon
                    color: Theme[block.modelData.tone]
                }
                ColumnLayout {
                    spacing: 4

                    OstrelText {
                        Layout.fillWidth: true
                        text: block.modelData.title
                        textStyle: Theme.titleSmall
                    }
                    OstrelText {
                        Layout.fillWidth: true
                        visible: block.modelData.body !== ""
                        text: block.modelData.body
                        textStyle: Theme.bodyMedium
                        color: Theme.textMuted
                    }
                }
            }
        }
        OstrelText {
            Layout.fillWidth: true
            visible: root.controller.technicalReason !== ""
            text: KeyStrings.technicalReason(root.controller.technicalReason)
            textStyle: Theme.bodySmall
            color: Theme.textMuted
        }
        Flow {
            Layout.fillWidth: true
            Layout.topMargin: 4
            spacing: 8

            FilledButton {
                visible: root.controller.offersSecurity
                text: KeyStrings.openSecurity
                onClicked: root.controller.openSecurity()
            }
            OutlinedButton {
                visible: root.controller.offersAskingAgain
                text: KeyStrings.askAgain
                onClicked: root.controller.askAgain()
            }
            TextButton {
                // As high as the buttons beside it, so that its label stands level with theirs.
                minimumHeight: 52
                text: CommonStrings.close
                onClicked: root.controller.close()
            }
        }
    }
}
