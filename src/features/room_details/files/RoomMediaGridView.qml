pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.RoomDetails

// The newest photos and videos of a room, four to a row, in line with the cards of the page around it.
Item {
    id: root

    required property RoomMediaGrid controller
    readonly property bool ready: !root.controller.loading && root.controller.tiles.length > 0
    readonly property real tileSize: Math.floor((root.width - 3 * 8) / 4)

    Layout.fillWidth: true
    implicitHeight: root.ready ? grid.implicitHeight : 72

    InlineSpinner {
        anchors.centerIn: parent
        visible: root.controller.loading
        size: 22
        strokeWidth: 2
    }
    OstrelText {
        anchors.centerIn: parent
        visible: !root.controller.loading && !root.ready
        text: root.controller.failed ? RoomFilesStrings.couldNotLoadMedia : RoomFilesStrings.noPhotosYet
        textStyle: Theme.bodySmall
        color: Theme.textSecondary
    }
    Grid {
        id: grid
        visible: root.ready
        columns: 4
        spacing: 8

        Repeater {
            model: root.controller.tiles

            EventThumbnailTile {
                required property EventThumbnail modelData

                width: root.tileSize
                height: root.tileSize
                controller: modelData
            }
        }
    }
}
