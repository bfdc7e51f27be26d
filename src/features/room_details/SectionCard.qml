pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Ostrel.Core

// A card of the details pages: its rows one under another, each two parted by a line that starts where the
// rows' text starts. The rows may come from a `Repeater`.
Rectangle {
    id: root

    default property alias rows: column.data
    // Where a row's text starts: its padding, its icon and the gap after it.
    readonly property real textStart: 16 + 36 + 12

    implicitHeight: column.implicitHeight + 2
    radius: 18
    color: Theme.surface1
    border.color: Theme.surface4
    clip: true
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

            x: root.textStart
            y: divider.row?.y ?? 0
            width: root.width - root.textStart
            visible: divider.y > 0 && (divider.row?.visible ?? false)
        }
    }
}
