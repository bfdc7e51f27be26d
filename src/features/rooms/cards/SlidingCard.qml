pragma ComponentBehavior: Bound

import QtQuick
import Ostrel.Core
import Ostrel.Rooms

// A status card that fades in and out, while the list below it slides. When it passes into another state
// (another `key`), the card of the former state fades out over the new one.
Item {
    id: root

    required property CardController card
    readonly property cardContent content: root.card.content
    // What the card showed before its present state, while it fades out.
    property cardContent former
    property cardContent last
    property bool wasShown: false
    // From 0 to 1 while the former state gives way to the present one.
    property real handOver: 1

    implicitHeight: root.card.shown ? present.implicitHeight : 0
    opacity: root.card.shown ? 1 : 0
    enabled: root.card.shown
    clip: true

    Component.onCompleted: {
        root.last = root.card.content;
        root.wasShown = root.card.shown;
    }

    Connections {
        target: root.card

        function onChanged() {
            const content = root.card.content;
            if (root.card.shown && root.wasShown && content.key !== root.last.key) {
                root.former = root.last;
                handOver.restart();
            }
            root.last = content;
            root.wasShown = root.card.shown;
        }
    }

    Behavior on implicitHeight {
        NumberAnimation {
            duration: 200 * Theme.motion
            easing.type: Easing.OutCubic
        }
    }
    Behavior on opacity {
        NumberAnimation {
            duration: 200 * Theme.motion
        }
    }
    NumberAnimation {
        id: handOver
        target: root
        property: "handOver"
        from: 0
        to: 1
        duration: 200 * Theme.motion
    }

    component Shown: StatusCard {
        required property cardContent shown

        iconName: shown.icon
        title: shown.title
        message: shown.message
        tone: shown.isSuccess ? Theme.success : shown.isWarning ? Theme.warning : Theme.accent
        trailingText: shown.trailingText
        showProgress: shown.showProgress
        progress: shown.progress
        busy: shown.busy
        actionLabel: shown.actionLabel
        dismissible: shown.dismissible
    }

    OstrelLoader {
        width: root.width
        active: root.handOver < 1
        opacity: 1 - root.handOver
        enabled: false
        sourceComponent: Shown {
            shown: root.former
        }
    }
    OstrelLoader {
        id: present
        width: root.width
        active: root.card.shown || root.opacity > 0
        opacity: root.handOver
        sourceComponent: Shown {
            shown: root.content
            onActionClicked: root.card.act()
            onDismissed: root.card.dismiss()
        }
    }
}
