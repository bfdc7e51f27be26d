pragma ComponentBehavior: Bound

import QtQuick
import Ostrel.Core
import Ostrel.RoomDetails

// One line of the files or the links: the filter chips, a month, or an item.
Item {
    id: root

    required property roomItemRow row
    property list<categoryChip> chips

    signal opened(string id)
    signal actionsRequested(string id)
    signal categorySelected(int category)

    width: ListView.view.width
    implicitHeight: root.row.isChips ? chipRow.implicitHeight + 16 : root.row.isHeader ? header.implicitHeight : tile.implicitHeight

    Flow {
        id: chipRow
        x: 16
        y: 8
        width: parent.width - 32
        visible: root.row.isChips
        spacing: 8

        Repeater {
            model: root.row.isChips ? root.chips : []

            ChoiceChip {
                required property categoryChip modelData

                compact: true
                text: modelData.label
                selected: modelData.selected
                onClicked: root.categorySelected(modelData.category)
            }
        }
    }
    RoomFilesMonthHeader {
        id: header
        width: parent.width
        visible: root.row.isHeader
        text: root.row.title
    }
    RoomItemTile {
        id: tile
        width: parent.width
        visible: !root.row.isHeader && !root.row.isChips
        row: root.row
        onClicked: root.opened(root.row.id)
        onActionsRequested: root.actionsRequested(root.row.id)
    }
}
