import QtQuick
import Ostrel.Core

// Turns while something is under way; with a `value` from 0 to 1 it shows how far that is.
Item {
    id: root

    property real size: 18
    property real value: -1
    property int turns: Animation.Infinite
    property alias color: ring.color
    property alias strokeWidth: ring.strokeWidth

    implicitWidth: root.size
    implicitHeight: root.size
    Accessible.role: Accessible.ProgressBar
    Accessible.name: CommonStrings.loading

    ProgressRing {
        id: ring

        property real turn

        anchors.centerIn: parent
        width: root.size
        height: root.size
        color: Theme.accent
        value: root.value < 0 ? 0.72 : root.value
        startAngle: root.value < 0 ? ring.turn : 0

        NumberAnimation on turn {
            running: root.visible && root.value < 0
            loops: root.turns
            from: 0
            to: 360
            duration: 1000
        }
    }
}
