import QtQuick
import Ostrel.Core

// One of each kind of item that the screens draw, for the graphics driver to compile while the screen that
// holds this waits for input: lay it beneath an opaque screen (`z: -1`). Each kind is one material, so that a
// frame compiles little; how they are also drawn while they move is the warm-up's own.
DrawingWarmUp {
    Component {
        OstrelText {
            text: "Aa0"
            Accessible.ignored: true
        }
    }
    Component {
        Icon {
            name: "search"
        }
    }
    Component {
        Rectangle {
            width: 76
            height: 76
            radius: 38
            color: Theme.surface2
            border.color: Theme.surface4
        }
    }
    Component {
        Rectangle {
            width: 76
            height: 76
            color: Theme.surface2
        }
    }
    // A painted picture of its own, large, faint and cut off, as the glows of the first-run flow are.
    Component {
        Item {
            width: 76
            height: 76
            clip: true

            ProgressRing {
                x: -442
                y: -442
                width: 960
                height: 960
                opacity: 0.22
                value: 0.25
                color: Theme.accent
            }
        }
    }
}
