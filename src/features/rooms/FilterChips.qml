pragma ComponentBehavior: Bound

import QtQuick
import Ostrel.Core
import Ostrel.Rooms

OstrelFlickable {
    id: root

    required property RoomListController controller

    implicitHeight: 48
    contentWidth: row.width
    flickableDirection: Flickable.HorizontalFlick

    Row {
        id: row
        y: (root.height - row.height) / 2
        leftPadding: 16
        rightPadding: 16
        spacing: 8

        Repeater {
            model: root.controller.chips

            ChoiceChip {
                id: chip

                required property filterChip row
                required property int index

                text: chip.row.label
                selected: chip.row.selected
                rightPadding: pill.visible ? pill.width + 14 : 12
                onClicked: root.controller.chooseChip(chip.index)
                onActiveFocusChanged: if (chip.activeFocus) root.wheel.reveal(chip)
                onSelectedChanged: if (chip.selected) root.wheel.reveal(chip)

                Rectangle {
                    id: pill
                    x: chip.width - pill.width - 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(pill.height, count.implicitWidth + 12)
                    height: count.implicitHeight + 4
                    visible: chip.row.count > 0
                    radius: pill.height / 2
                    color: Qt.alpha(Theme.accent, 0.18)

                    OstrelText {
                        id: count
                        anchors.centerIn: parent
                        text: chip.row.count
                        textStyle: Theme.labelSmall
                        font.weight: Font.DemiBold
                        color: Theme.accent
                    }
                }
            }
        }
    }
}
