pragma ComponentBehavior: Bound

import QtQuick
import Ostrel.Core
import Ostrel.Search

// The lines of the search, in a column of `rowWidth` in the middle.
OstrelListView {
    id: root

    required property SearchScreenController controller
    property real rowWidth: root.width

    function moveSelection(steps: int): void {
        root.controller.moveSelection(steps);
        if (root.controller.selectedRow < 0)
            return;
        glide.stop();
        glide.from = root.contentY;
        root.positionViewAtIndex(root.controller.selectedRow, ListView.Center);
        glide.to = root.contentY;
        glide.start();
    }

    model: root.controller.rows
    currentIndex: -1
    bottomMargin: 16
    cacheBuffer: 0
    onAtYEndChanged: if (root.atYEnd) root.controller.showMoreSoon()

    delegate: Item {
        id: line

        required property searchRow row
        required property int index

        width: root.width
        height: loader.height

        OstrelLoader {
            id: loader
            x: Math.round((line.width - loader.width) / 2)
            width: root.rowWidth - 16
            sourceComponent: line.row.isHit ? hit : line.row.isShowAll ? showAll : line.row.isRecent ? recent : line.row.isHint ? hint : header
        }
        Component {
            id: hit

            SearchHitTile {
                row: line.row
                selected: root.controller.selectedRow === line.index
                onClicked: root.controller.activate(line.index)
            }
        }
        Component {
            id: header

            SearchSectionHeader {
                row: line.row
                onCleared: root.controller.clearHistory()
            }
        }
        Component {
            id: showAll

            Row {
                TextButton {
                    text: line.row.title
                    onClicked: root.controller.activate(line.index)
                }
            }
        }
        Component {
            id: recent

            ListTile {
                implicitHeight: 44
                horizontalPadding: 12
                iconName: "history"
                text: line.row.title
                singleLine: true
                trailing: IconButton {
                    compact: true
                    iconName: "close"
                    text: CommonStrings.remove
                    onClicked: root.controller.forgetSearch(line.row.title)
                }
                onClicked: root.controller.activate(line.index)
            }
        }
        Component {
            id: hint

            OstrelText {
                padding: 24
                horizontalAlignment: Text.AlignHCenter
                text: `${SearchStrings.hint}\n\n${SearchStrings.keysHint}`
                textStyle: Theme.bodySmall
            }
        }
    }

    NumberAnimation {
        id: glide
        target: root
        property: "contentY"
        duration: 120 * Theme.motion
        easing.type: Easing.OutCubic
    }
    Connections {
        target: root.controller

        function onRestarted(): void {
            glide.stop();
            root.positionViewAtBeginning();
        }
    }
}
