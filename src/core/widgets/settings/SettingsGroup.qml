pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Ostrel.Core

// A card of rows with a line between each two. The rows may come from a `Repeater`.
Rectangle {
    id: root

    default property alias rows: column.data

    implicitHeight: column.implicitHeight + 2
    radius: 18
    color: Theme.surface1
    border.color: Theme.surface4
    Layout.fillWidth: true

    ColumnLayout {
        id: column
        x: 1
        y: 1
        width: root.width - 2
        spacing: 1
    }
    Repeater {
        model: column.children.length

        Divider {
            id: divider

            required property int index
            readonly property Item row: column.children[divider.index] ?? null

            y: divider.row?.y ?? 0
            width: root.width
            visible: divider.y > 0 && (divider.row?.visible ?? false)
        }
    }
}
