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
    // The row keeps the height of its chips while they are being made, so that the timeline above does not
    // move again when they come.
    readonly property real rowHeight: Math.max(prototype.implicitHeight, close.implicitHeight) + 8

    implicitHeight: root.hasChips || loading.visible ? root.rowHeight : 0
    visible: root.controller.shown

    component Chip: PressableScale {
        id: chip

        pressedScale: 0.96
        horizontalPadding: 14
        verticalPadding: 8
        radius: 24
        color: Theme.accentTint
        borderColor: Qt.alpha(Theme.accent, 0.4)

        contentItem: OstrelText {
            width: Math.min(implicitWidth, 320 - chip.horizontalPadding * 2)
            text: chip.text
            textStyle: Theme.labelMedium
            color: Theme.accent
            singleLine: true
        }
    }

    Chip {
        id: prototype

        visible: false
        text: "Ag"
        Accessible.ignored: true
    }

    Rectangle {
        id: loading

        x: 16
        y: (root.rowHeight - height) / 2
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
            // The track is the tint of the line beneath.
            color: "transparent"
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

                    Chip {
                        required property string modelData

                        text: modelData
                        onClicked: root.controller.apply(modelData)
                    }
                }
            }
        }
        IconButton {
            id: close

            compact: true
            iconName: "close"
            iconSize: 18
            text: AiStrings.hideSuggestions
            onClicked: root.controller.dismiss()
        }
    }
}
