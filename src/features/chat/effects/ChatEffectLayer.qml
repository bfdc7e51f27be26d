pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Chat.Effects

// Plays effects and reaction bursts over a timeline. It takes no input, and holds nothing while none plays.
Item {
    id: root

    required property ChatEffectController controller
    property real progress: 0

    Connections {
        target: root.controller

        function onPlayed(): void {
            if (Theme.reduceMotion)
                return;
            run.duration = root.controller.durationMs;
            run.restart();
        }
        function onBurstRequested(position: point, emoji: string): void {
            if (!Theme.reduceMotion)
                burst.createObject(root, {
                    "centre": root.mapFromItem(null, position),
                    "emoji": emoji
                });
        }
    }
    NumberAnimation {
        id: run
        target: root
        property: "progress"
        from: 0
        to: 1
    }
    OstrelLoader {
        anchors.fill: parent
        active: run.running
        sourceComponent: EffectPainter {
            controller: root.controller
            theme: Theme
            progress: root.progress
        }
    }
    Component {
        id: burst

        ReactionBurst {}
    }
}
