pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Call.Ui

// The participants: an even grid of tiles close to 4:3, or, while somebody shares a screen, that screen large
// beside (or above) a strip of small tiles of everybody. Tiles are keyed by identity, so a participant who
// comes or goes changes only its own tile. Tiles are never lower than 80 pixels: a grid that does not fit
// then scrolls.
Item {
    id: root

    required property CallView call
    required property CallScreenController controller
    readonly property int count: Math.max(1, Math.min(64, tiles.count))
    readonly property int columns: root.controller.columnsFor(root.count, root.width, root.height)
    readonly property int rows: Math.ceil(root.count / root.columns)
    // Beyond the 64 that the layout is made for, further tiles take further lines of the same size.
    readonly property int lines: Math.ceil(tiles.count / root.columns)
    readonly property real tileWidth: root.width / root.columns
    readonly property real tileHeight: Math.max(80, root.height / root.rows)
    readonly property bool sharing: root.call.sharer >= 0
    readonly property bool landscape: root.width > root.height
    clip: true

    OstrelFlickable {
        id: plain

        anchors.fill: parent
        visible: !root.sharing
        contentWidth: plain.width
        contentHeight: root.lines * root.tileHeight
        interactive: plain.contentHeight > plain.height

        Repeater {
            id: tiles

            model: root.sharing ? null : root.call.participants

            delegate: Item {
                id: cell

                required property int index
                required property callTileRow row
                readonly property int column: cell.index % root.columns
                readonly property int line: Math.floor(cell.index / root.columns)
                readonly property int inLastLine: cell.line === root.lines - 1 ? tiles.count - cell.line * root.columns : root.columns
                readonly property real offset: (root.width - cell.inLastLine * root.tileWidth) / 2

                // Where the tile belongs; it moves there over 200 ms, so that it glides when others come or go.
                readonly property rect place: Qt.rect(cell.offset + cell.column * root.tileWidth, cell.line * root.tileHeight, root.tileWidth, root.tileHeight)

                // The targets are set here: bound, they might change only after the restart.
                onPlaceChanged: {
                    moveX.to = cell.place.x;
                    moveY.to = cell.place.y;
                    moveWidth.to = cell.place.width;
                    moveHeight.to = cell.place.height;
                    move.restart();
                }
                Component.onCompleted: {
                    box.x = cell.place.x;
                    box.y = cell.place.y;
                    box.width = cell.place.width;
                    box.height = cell.place.height;
                }

                // The animated box has no properties of its own. A released tile lives on until its deletion, and
                // when the whole window goes, its engine goes first: an animation that still runs then may only
                // write plain geometry, which a QML-declared object (the cell, or one with a Behavior) cannot take.
                Item {
                    id: box

                    CallTile {
                        anchors.fill: parent
                        anchors.margins: 4
                        row: cell.row
                        call: root.call
                    }
                }
                ParallelAnimation {
                    id: move

                    NumberAnimation {
                        id: moveX

                        target: box
                        property: "x"
                        duration: 200 * Theme.motion
                        easing.type: Easing.OutCubic
                    }
                    NumberAnimation {
                        id: moveY

                        target: box
                        property: "y"
                        duration: 200 * Theme.motion
                        easing.type: Easing.OutCubic
                    }
                    NumberAnimation {
                        id: moveWidth

                        target: box
                        property: "width"
                        duration: 200 * Theme.motion
                        easing.type: Easing.OutCubic
                    }
                    NumberAnimation {
                        id: moveHeight

                        target: box
                        property: "height"
                        duration: 200 * Theme.motion
                        easing.type: Easing.OutCubic
                    }
                }
            }
        }
    }
    Item {
        id: shared

        visible: root.sharing
        width: root.landscape ? root.width - 172 : root.width
        height: root.landscape ? root.height : root.height - 122

        Repeater {
            model: root.sharing ? root.call.participants : null

            delegate: Item {
                id: surface

                required property int index
                required property callTileRow row
                x: 4
                y: 4
                width: shared.width - 8
                height: shared.height - 8
                visible: surface.index === root.call.sharer

                CallTile {
                    anchors.fill: parent
                    row: surface.row
                    screen: true
                    call: root.call
                }
                // Remote control of another participant's screen, once it is installed.
                ViewHost {
                    anchors.fill: parent
                    view: root.controller.sharedScreenControls(surface.row.identity, surface.row.isLocal)
                }
            }
        }
    }
    OstrelListView {
        visible: root.sharing
        x: root.landscape ? shared.width : 0
        y: root.landscape ? 0 : shared.height
        width: root.landscape ? 172 : root.width
        height: root.landscape ? root.height : 122
        orientation: root.landscape ? ListView.Vertical : ListView.Horizontal
        model: root.sharing ? root.call.participants : null

        delegate: Item {
            id: small

            required property callTileRow row
            width: 168
            height: 118

            CallTile {
                x: 4
                y: 4
                width: 160
                height: 110
                row: small.row
                compact: true
                call: root.call
            }
        }
    }
}
