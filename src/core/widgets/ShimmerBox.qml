import QtQuick
import Ostrel.Core

// Stands in for what is still loading.
Rectangle {
    id: root

    property bool circle: false
    property real phase

    function shadeAt(position: real): color {
        const distance = Math.abs(Math.max(0, position) - (root.phase - 0.5)) / 0.35;
        return Theme.over(Theme.surface3, Math.max(0, 1 - distance), Theme.surface2);
    }

    radius: root.circle ? root.height / 2 : 0

    // Stops cannot lie outside the box, so those that would are held at its edge, in the shade they have there.
    gradient: Gradient {
        orientation: Gradient.Horizontal

        GradientStop {
            position: Math.max(0, root.phase - 0.85)
            color: root.shadeAt(root.phase - 0.85)
        }
        GradientStop {
            position: Math.max(0.001, root.phase - 0.5)
            color: root.shadeAt(root.phase - 0.5)
        }
        GradientStop {
            position: Math.max(0.002, root.phase - 0.15)
            color: Theme.surface2
        }
    }

    NumberAnimation on phase {
        running: root.visible && !Theme.reduceMotion
        loops: Animation.Infinite
        from: 0
        to: 1
        duration: 1300
    }
}
