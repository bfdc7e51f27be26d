pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Ai

// Reply chips above the composer; a tap puts one into the field.
Item {
    id: root

    required property SuggestionChipsController controller

    readonly property bool hasChips: root.controller.shown && root.controller.chips.length > 0

    implicitHeight: root.hasChips ? row.implicitHeight + 8 : loading.visible ? 11 : 0
    visible: root.controller.shown

    Rectangle {
        id: loading

        x: 16
        y: 4
        width: root.width - 32
        height: 3
        radius: 24
        visible: root.controller.generating && root.controller.chips.length === 0
        color: Qt.alpha(Theme.accent, 0.12)
        Accessible.role: Accessible.ProgressBar
        Accessible.name: AiStrings.thinking

        OstrelProgressBar {
            anchors.fill: parent
            indeterminate: true
        }
    }
    RowLayout {
        id: row

        visible: root.hasChips
        x: 12
        y: 4
        width: root.width - 24
        spacing: 8

        OstrelFlickable {
            Layout.fillWidth: true
            implicitHeight: chips.implicitHeight
            contentWidth: chips.implicitWidth
            flickableDirection: Flickable.HorizontalFlick

            Row {
                id: chips
                spacing: 8

                Repeater {
                    model: root.controller.chips

                    PressableScale {
                        id: chip

                        required property string modelData

                        pressedScale: 0.96
                        text: chip.modelData
                        horizontalPadding: 14
                        verticalPadding: 8
                        radius: 24
                        color: Theme.accentTint
                        borderColor: Qt.alpha(Theme.accent, 0.4)
                        onClicked: root.controller.apply(chip.modelData)

                        contentItem: OstrelText {
                            width: Math.min(implicitWidth, 320 - chip.horizontalPadding * 2)
                            text: chip.modelData
                            textStyle: Theme.labelMedium
                            color: Theme.accent
                            singleLine: true
                        }
                    }
                }
            }
        }
        IconButton {
            compact: true
            iconName: "close"
            iconSize: 18
            text: AiStrings.hideSuggestions
            onClicked: root.controller.dismiss()
        }
    }
}
