import QtQuick
import Ostrel.Core

// Names the day at the top of the timeline while that scrolls, and for a moment afterwards.
DateSeparator {
    id: root

    property bool shown: false
    property real presence: root.shown ? 1 : 0

    function show(): void {
        root.shown = true;
        linger.restart();
    }

    y: (root.presence - 1) * root.height / 4
    opacity: root.presence
    visible: root.presence > 0 && root.text !== ""

    Behavior on presence {
        NumberAnimation {
            duration: 200 * Theme.motion
            easing.type: Easing.OutCubic
        }
    }
    Timer {
        id: linger
        interval: 1200
        onTriggered: root.shown = false
    }
}
