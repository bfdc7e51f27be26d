pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Chat.Actions
import Ostrel.Chat.Bubbles
import Ostrel.Chat.Effects

// Holds a `MessageBubble` of the timeline. It offers the message to the chat effects, lets a new one glide in, and
// answers a double tap with the quick reaction and a swipe with a reply.
Item {
    id: root

    required property MessageBubble bubble
    required property ChatEffectController effects
    required property MessageActions actions
    property bool gesturesEnabled: true
    default property alias content: motion.data

    implicitHeight: root.bubble.implicitHeight

    SwipeToReply {
        id: swipe
        anchors.fill: parent
        controller: gestures
        active: root.gesturesEnabled && gestures.repliesToSwipe
        onReplyRequested: root.actions.startReply(root.bubble.view)
    }
    ArrivalMotion {
        id: motion
        x: swipe.offset
        width: root.width
        height: root.height
        alignRight: root.bubble.alignEnd
    }
    BubbleEffectsController {
        id: gestures
        view: root.bubble.view
        effects: root.effects
        actions: root.actions
        row: root
        onArrived: (glides, isSent) => glides ? motion.play(isSent) : motion.rest()
    }
    TapHandler {
        id: tap
        parent: root.bubble.body
        enabled: root.gesturesEnabled && gestures.reactsToDoubleTap
        onTapped: gestures.tap(tap.point.scenePosition)
    }
}
