import QtQuick
import Ostrel.Core
import Ostrel.Onboarding

// Two soft glows that wander from step to step.
Item {
    id: root

    property alias first: firstGlow.placement
    property alias second: secondGlow.placement

    component WanderingGlow: Glow {
        id: glow

        property glowPlacement placement
        property real alignX: glow.placement.alignment.x
        property real alignY: glow.placement.alignment.y
        readonly property int discSize: 420
        readonly property int travelMs: 900 * Theme.motion

        x: (parent.width - glow.width + glow.alignX * (parent.width - glow.discSize)) / 2
        y: (parent.height - glow.height + glow.alignY * (parent.height - glow.discSize)) / 2
        color: glow.placement.color
        opacity: glow.placement.opacity

        Behavior on alignX {
            NumberAnimation {
                duration: glow.travelMs
                easing.type: Easing.InOutCubic
            }
        }
        Behavior on alignY {
            NumberAnimation {
                duration: glow.travelMs
                easing.type: Easing.InOutCubic
            }
        }
        Behavior on color {
            ColorAnimation {
                duration: glow.travelMs
            }
        }
        Behavior on opacity {
            NumberAnimation {
                duration: glow.travelMs
            }
        }
    }

    clip: true

    WanderingGlow {
        id: firstGlow
    }
    WanderingGlow {
        id: secondGlow
    }
}
