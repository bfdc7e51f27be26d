pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Chat.Actions
import Ostrel.Chat.Base
import Ostrel.Chat.Bubbles

// How far an own message has come; beside a failed one, what can be done about it.
Item {
    id: root

    required property BubbleController bubble
    required property RowActions actions

    readonly property int delivery: root.bubble.view.delivery
    readonly property bool isSending: root.delivery === Message.MessageDelivery.sending
    readonly property bool hasFailed: root.delivery === Message.MessageDelivery.failed
    readonly property string iconName: root.hasFailed ? "error_outline" : root.isSending ? "schedule" : root.delivery === Message.MessageDelivery.sent ? "check" : "done_all"
    // Of the switch from the previous icon, from 0 to 1.
    property real progress: 1

    implicitWidth: 14 + buttons.width
    implicitHeight: Math.max(14, buttons.height)

    onIconNameChanged: {
        if (root.bubble.settled && !Theme.reduceMotion) {
            previous.name = current.name;
            previous.color = current.color;
            swap.restart();
        }
        current.name = root.iconName;
    }
    Component.onCompleted: current.name = root.iconName

    NumberAnimation {
        id: swap
        target: root
        property: "progress"
        from: 0
        to: 1
        duration: 200
        easing.type: Easing.OutBack
    }
    Icon {
        id: previous
        y: current.y
        visible: root.progress < 1
        size: 14
        scale: 1 - root.progress
        opacity: 1 - root.progress
    }
    Icon {
        id: current
        y: (root.height - 14) / 2
        width: 14
        height: 14
        size: root.isSending ? 13 : 14
        // Beside the time, and as legible on the own bubble.
        color: {
            const quiet = root.isSending ? Theme.textMuted : Theme.textSecondary;
            return root.hasFailed ? Theme.danger : root.bubble.bare ? quiet : Theme.onOwnBubble(quiet);
        }
        scale: root.progress
        opacity: root.progress
        Accessible.role: Accessible.Graphic
        Accessible.name: root.bubble.deliveryText
    }
    OstrelLoader {
        id: buttons
        x: 14
        active: root.hasFailed && root.actions !== null
        sourceComponent: Item {
            implicitWidth: 40
            implicitHeight: 18

            MetaButton {
                iconName: "refresh"
                text: BubbleStrings.sendAgain
                onClicked: root.actions.retry(root.bubble.view)
            }
            MetaButton {
                x: 20
                iconName: "close"
                text: BubbleStrings.discard
                onClicked: root.actions.discard(root.bubble.view)
            }
        }
    }

    component MetaButton: IconButton {
        implicitWidth: 20
        implicitHeight: 18
        iconSize: 14
        iconColor: Theme.danger
    }
}
