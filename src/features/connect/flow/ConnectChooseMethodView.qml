pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Connect

// The ways in that the bridge offers.
ScrollColumn {
    id: root

    required property ConnectController controller

    horizontalPadding: 24
    topPadding: 24
    bottomPadding: 24
    maximumWidth: 560
    centerVertically: true
    spacing: 16

    Icon {
        Layout.alignment: Qt.AlignHCenter
        name: root.controller.icon
        size: 56
        color: Theme.accent
    }
    OstrelText {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: root.controller.intro
        textStyle: Theme.bodyLarge
    }
    BridgeDisclosure {
        text: root.controller.disclosure
    }
    ColumnLayout {
        // The ways in lie closer together than the parts of the page above them.
        Layout.fillWidth: true
        Layout.bottomMargin: 8
        spacing: 8

        Repeater {
            model: root.controller.flows

            ColumnLayout {
                id: choice

                required property flowChoice modelData
                required property int index

                Layout.fillWidth: true
                spacing: 0

                FilledButton {
                    visible: choice.index === 0
                    text: choice.modelData.caption
                    onClicked: root.controller.startFlow(choice.modelData.id)
                }
                TextButton {
                    Layout.fillWidth: true
                    visible: choice.index > 0
                    text: choice.modelData.caption
                    onClicked: root.controller.startFlow(choice.modelData.id)
                }
            }
        }
    }
}
