import QtQuick
import Ostrel.Chat.Actions
import Ostrel.Chat.Bubbles
import Ostrel.Chat.Effects
import Ostrel.Chat.Timeline

// One message of the timeline, with the gestures that concern it as a whole.
Item {
    id: root

    required property timelineRow row
    required property TimelineController timeline
    required property ChatEffectController effects

    implicitHeight: message.implicitHeight

    BubbleEffects {
        width: root.width
        bubble: message
        effects: root.effects
        actions: root.timeline.messageActions

        MessageBubble {
            id: message
            width: root.width
            view: root.row.message
            highlighted: root.row.highlighted
            options: root.timeline.bubbleOptions
            actions: root.timeline.actions
            messageActions: root.timeline.messageActions
        }
    }
    // The reactions below the body answer a right click themselves.
    MessageMenuArea {
        width: root.width
        height: message.body.y + message.body.height
        onRequested: position => root.timeline.messageActions.showMessageActions(root.row.message, position)
    }
    TapHandler {
        onTapped: if (root.timeline.status.isSearching) root.timeline.actions.showInChat(root.row.message)
    }
}
