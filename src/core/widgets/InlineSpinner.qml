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
    onVisibleChanged: ring.step = 0

    ProgressRing {
        id: ring

        // A turn in a few steps, five a second: each step costs the window a whole frame, which on a software
        // renderer is the work of drawing all of it, however small the spinner is.
        readonly property int stepsPerTurn: 8
        readonly property int stepMs: 200
        property int step: 0

        anchors.centerIn: parent
        width: root.size
        height: root.size
        color: Theme.accent
        value: root.value < 0 ? 0.72 : root.value
        rotation: root.value < 0 ? ring.step * 360 / ring.stepsPerTurn : 0

        Timer {
            interval: ring.stepMs
            repeat: true
            running: root.visible && root.value < 0 && (root.turns < 0 || ring.step < root.turns * ring.stepsPerTurn)
            onTriggered: ring.step += 1
        }
    }
}
