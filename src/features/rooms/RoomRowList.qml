pragma ComponentBehavior: Bound

import QtQuick
import Ostrel.Core
import Ostrel.Rooms

// The lines of the list. It is one stop for Tab: the arrow keys move through it, and Enter opens a chat.
OstrelListView {
    id: root

    required property RoomListController controller
    property string selectedRoomId

    function enter(): void {
        root.forceActiveFocus(Qt.TabFocusReason);
    }
    function step(steps: int): void {
        root.currentIndex = root.controller.roomLineFrom(root.currentIndex, steps);
        root.positionViewAtIndex(root.currentIndex, ListView.Contain);
    }

    model: root.controller.rows
    bottomMargin: 96
    cacheBuffer: 160
    currentIndex: -1
    // Otherwise the view would run after the current row whenever a message moves that.
    highlightFollowsCurrentItem: false
    keyNavigationEnabled: false
    activeFocusOnTab: true

    Accessible.role: Accessible.List
    Accessible.name: RoomsStrings.chatList
    onActiveFocusChanged: if (root.activeFocus && root.currentIndex < 0) root.currentIndex = root.controller.roomLineFrom(root.indexAt(0, root.contentY + 1), 0)
    Keys.onPressed: event => {
        const page = Math.floor(root.height / 80);
        const steps = {
            [Qt.Key_Down]: 1,
            [Qt.Key_Up]: -1,
            [Qt.Key_PageDown]: page,
            [Qt.Key_PageUp]: -page,
            [Qt.Key_End]: root.count,
            [Qt.Key_Home]: -root.count
        }[event.key];
        event.accepted = steps !== undefined && (event.modifiers & ~Qt.KeypadModifier) === 0;
        if (event.accepted)
            root.step(steps);
    }

    delegate: OstrelLoader {
        id: line

        required property roomRow row
        property bool pooled: false

        width: root.width
        sourceComponent: line.row.roomId === "" ? header : line.row.invite ? invite : chat
        ListView.onPooled: line.pooled = true
        ListView.onReused: line.pooled = false

        Component {
            id: header

            SectionHeader {
                text: line.row.title
            }
        }
        Component {
            id: invite

            InviteCard {
                enabled: !line.pooled
                row: line.row
                controller: root.controller
            }
        }
        Component {
            id: chat

            RoomRow {
                focus: true
                row: line.row
                controller: root.controller
                animated: !line.pooled
                selected: line.row.roomId === root.selectedRoomId
            }
        }
    }

    Connections {
        target: root.controller

        function onListReplaced(): void {
            root.currentIndex = -1;
            root.positionViewAtBeginning();
        }
    }
}
