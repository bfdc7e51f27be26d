pragma ComponentBehavior: Bound

import QtQuick
import Ostrel.Core
import Ostrel.Rooms

// A chat's tile with its menu and its swipe actions.
FocusScope {
    id: root

    required property roomRow row
    required property RoomListController controller
    property alias selected: tile.selected
    property alias animated: tile.animated
    readonly property swipeHint hint: root.offset > 0 ? root.controller.leftSwipe : root.controller.rightSwipe
    property real offset: 0
    // The room whose swipe action holds the row aside until it has ended.
    property string awaitedRoomId

    implicitHeight: tile.implicitHeight + 2

    OstrelLoader {
        x: 8
        y: 1
        width: tile.width
        height: tile.height
        active: root.offset !== 0
        sourceComponent: Rectangle {
            id: behind

            readonly property color tone: root.hint.destructive ? Theme.danger : Theme.accent

            radius: 18
            color: Qt.alpha(behind.tone, 0.16)

            Icon {
                x: root.offset > 0 ? 24 : behind.width - width - 24
                anchors.verticalCenter: parent.verticalCenter
                name: root.hint.icon
                color: behind.tone
            }
        }
    }
    RoomTile {
        id: tile
        x: 8 + root.offset
        y: 1
        width: root.width - 16
        focus: true
        row: root.row
        opaque: root.offset !== 0
        voiceMembers: root.row.voiceChannel ? root.controller.voiceMembers(tile.roomId) : undefined
        onClicked: root.controller.open(tile.roomId)
        onPressAndHold: root.controller.showSheet(tile.roomId)
        onSecondaryClicked: root.controller.showMenu(tile.roomId, tile.secondaryPosition)
    }
    DragHandler {
        id: drag

        // The row may be given another room while it is being dragged.
        property string draggedRoomId

        target: null
        enabled: root.awaitedRoomId === "" && (root.controller.leftSwipe.icon !== "" || root.controller.rightSwipe.icon !== "")
        yAxis.enabled: false
        grabPermissions: PointerHandler.CanTakeOverFromItems | PointerHandler.CanTakeOverFromHandlersOfDifferentType

        onActiveTranslationChanged: {
            const distance = drag.activeTranslation.x;
            const hint = distance > 0 ? root.controller.leftSwipe : root.controller.rightSwipe;
            if (drag.active)
                root.offset = hint.icon !== "" ? distance : 0;
        }
        onActiveChanged: {
            if (drag.active) {
                drag.draggedRoomId = tile.roomId;
                springBack.stop();
                slideOut.stop();
                root.awaitedRoomId = "";
                return;
            }
            if (Math.abs(root.offset) <= 0.6 * root.width) {
                springBack.start();
            } else if (root.hint.destructive) {
                // Leaving asks first: the row stays aside until the question is answered.
                root.awaitedRoomId = drag.draggedRoomId;
                slideOut.to = root.offset > 0 ? root.width : -root.width;
                slideOut.start();
                root.controller.swipe(drag.draggedRoomId, root.offset);
            } else {
                root.controller.swipe(drag.draggedRoomId, root.offset);
                springBack.start();
            }
        }
    }
    Connections {
        target: root.controller

        function onSwipeSettled(roomId: string) {
            if (roomId !== root.awaitedRoomId)
                return;
            root.awaitedRoomId = "";
            slideOut.stop();
            springBack.start();
        }
    }
    NumberAnimation {
        id: slideOut
        target: root
        property: "offset"
        duration: 200 * Theme.motion
        easing.type: Easing.OutCubic
    }
    NumberAnimation {
        id: springBack
        target: root
        property: "offset"
        to: 0
        duration: 200 * Theme.motion
        easing.type: Easing.OutCubic
    }
}
