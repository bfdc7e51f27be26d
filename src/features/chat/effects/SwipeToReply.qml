pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Chat.Effects

// Follows a finger that moves to the right, with a cue in the room that `offset` opens. A mouse selects text instead.
Item {
    id: root

    required property BubbleEffectsController controller
    property bool active
    property real offset: 0

    signal replyRequested

    DragHandler {
        id: drag

        property real startOffset: 0

        target: null
        enabled: root.active && !Overlays.hasOpen
        acceptedDevices: PointerDevice.TouchScreen
        yAxis.enabled: false
        onActiveTranslationChanged: if (drag.active) root.offset = root.controller.swipeOffset(drag.startOffset + drag.activeTranslation.x)
        onActiveChanged: {
            drag.startOffset = root.offset;
            back.running = !drag.active;
            if (!drag.active && drag.startOffset >= root.controller.swipeThreshold)
                root.replyRequested();
        }
    }
    NumberAnimation {
        id: back
        target: root
        property: "offset"
        to: 0
        duration: 200 * Theme.motion
        easing.type: Easing.OutCubic
    }
    OstrelLoader {
        x: 12
        y: (root.height - height) / 2
        active: root.offset > 0
        sourceComponent: ReplyCue {
            progress: Math.min(root.offset / root.controller.swipeThreshold, 1)
        }
    }
}
