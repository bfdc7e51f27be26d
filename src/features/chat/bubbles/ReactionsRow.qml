pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Chat.Actions
import Ostrel.Chat.Base
import Ostrel.Chat.Bubbles

// The reactions to a message, a pill for each key, and one to add another.
PillFlow {
    id: root

    required property messageView view
    required property MessageActions messageActions
    required property bool use24HourTime

    ReactionsController {
        id: controller
        view: root.view
        onViewChanged: root.arrange()
    }
    Repeater {
        model: controller.pills

        ReactionPill {
            id: pill
            maximumWidth: root.width
            onClicked: root.messageActions?.toggleReaction(root.view, pill.row.summary.key)
            onSendersRequested: controller.showReactionSendersSheet(pill.row.summary, root.use24HourTime)
        }
    }
    OstrelLoader {
        active: root.messageActions?.canPickEmoji ?? false
        sourceComponent: BubblePill {
            text: BubbleStrings.addReaction
            contentItem: Icon {
                implicitHeight: Math.round(13 * Theme.fontScale * 1.2)
                name: "add_reaction_outlined"
                size: 14
            }
            onClicked: root.messageActions.pickAndToggleReaction(root.view)
        }
    }
}
