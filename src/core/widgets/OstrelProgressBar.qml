import QtQuick
import QtQuick.Layouts
import Ostrel.Core

// A line that fills with `value` (0 to 1), or runs while `indeterminate`.
Rectangle {
    id: root

    property real value: 0
    property bool indeterminate: false
    property color tone: Theme.accent
    property real phase
    readonly property real sweep: Theme.reduceMotion ? 0.5 : root.phase

    implicitWidth: 120
    implicitHeight: 4
    radius: root.height / 2
    color: Theme.surface3
    Layout.fillWidth: true
    Accessible.role: Accessible.ProgressBar

    NumberAnimation on phase {
        running: root.indeterminate && root.visible && !Theme.reduceMotion
        loops: Animation.Infinite
        from: 0
        to: 1
        duration: 1400
    }

    Rectangle {
        readonly property real begin: root.indeterminate ? Math.max(0, root.sweep * 1.4 - 0.4) : 0
        readonly property real end: Math.max(0, Math.min(1, root.indeterminate ? root.sweep * 1.4 : root.value))

        x: begin * root.width
        width: (end - begin) * root.width
        height: root.height
        radius: root.radius
        color: root.tone
    }
}
