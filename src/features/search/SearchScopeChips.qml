pragma ComponentBehavior: Bound

import QtQuick
import Ostrel.Core
import Ostrel.Search

OstrelFlickable {
    id: root

    required property SearchScreenController controller
    readonly property var labels: root.controller.scopeLabels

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
            model: root.controller.scopeCount

            ChoiceChip {
                id: chip

                required property int index

                text: root.labels[chip.index]
                selected: root.controller.scopeIndex === chip.index
                onClicked: root.controller.scopeIndex = chip.index
                onSelectedChanged: if (chip.selected) root.wheel.reveal(chip)
            }
        }
    }
}
