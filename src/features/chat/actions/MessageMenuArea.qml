pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Chat.Actions

// Asks for the menu of a message on a right click, a long press or, once it has the focus, by key. It lies over the
// message, whose own controls would take the right click, and lets every other press through.
Item {
    id: root

    signal requested(point position)

    function requestAtCentre(): void {
        root.requested(root.mapToItem(null, root.width / 2, root.height / 2));
    }

    activeFocusOnTab: true
    Accessible.role: Accessible.ButtonMenu
    Accessible.name: ActionStrings.messageActions
    Accessible.onPressAction: root.requestAtCentre()
    Keys.onPressed: event => {
        event.accepted = [Qt.Key_Return, Qt.Key_Space, Qt.Key_Menu].includes(event.key) || (event.key === Qt.Key_F10 && event.modifiers === Qt.ShiftModifier);
        if (event.accepted)
            root.requestAtCentre();
    }

    TapHandler {
        id: secondary
        acceptedButtons: Qt.RightButton
        acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: root.requested(secondary.point.scenePosition)
    }
    // A second TapHandler would keep the press from the buttons underneath.
    PointHandler {
        id: hold
        acceptedButtons: Qt.LeftButton
    }
    Timer {
        interval: Application.styleHints.mousePressAndHoldInterval
        running: hold.active && !Overlays.hasOpen
        onTriggered: {
            const from = hold.point.scenePressPosition;
            const to = hold.point.scenePosition;
            if (Math.hypot(to.x - from.x, to.y - from.y) < 3)
                root.requested(from);
        }
    }
    OstrelLoader {
        anchors.fill: parent
        active: root.activeFocus
        sourceComponent: Item {
            FocusRing {
                anchors.margins: 0
                radius: 12
            }
        }
    }
}
