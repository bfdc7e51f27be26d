import QtQuick
import Ostrel.Chat

// One message of the timeline, with the gestures that concern it as a whole.
Item {
    id: root

    required property timelineRow row
    required property TimelineController timeline

    implicitHeight: bubble.implicitHeight

    MessageBubble {
        id: bubble
        width: root.width
        view: root.row.message
        highlighted: root.row.highlighted
        options: root.timeline.bubbleOptions
        actions: root.timeline.actions
    }
    TapHandler {
        onTapped: if (root.timeline.status.isSearching) root.timeline.actions.showInChat(root.row.message)
    }
}
