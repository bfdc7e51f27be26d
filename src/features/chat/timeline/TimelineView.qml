pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Chat.Base
import Ostrel.Chat.Effects
import Ostrel.Chat.Timeline

// The messages of a room with what floats above them, or the reason why there are none.
Item {
    id: root

    required property TimelineController controller
    readonly property timelineStatus status: root.controller.status

    clip: true

    Binding {
        target: root.controller
        property: "shown"
        value: root.visible
    }
    TimelineList {
        id: list

        anchors.fill: parent
        controller: root.controller
        animated: !Theme.reduceMotion
        bottomPadding: 8 + typing.extent
        activeFocusOnTab: root.status.hasRows
        Accessible.role: Accessible.List
        Accessible.name: ChatStrings.messages

        message: MessageRow {
            timeline: root.controller
            effects: chatEffects
        }
        stateChip: StateEventChip {
            required property timelineRow row
            text: row.text
        }
        dateSeparator: DateSeparator {
            required property timelineRow row
            text: row.text
        }
        unreadMarker: UnreadMarker {
            required property timelineRow row
        }
        historyHeader: TimelineHistoryHeader {
            required property timelineRow row
            loadingMore: root.status.loadingMore
            searching: root.status.isSearching
            startText: root.status.startText
        }

        onScrolled: floatingDate.show()
        Keys.onPressed: event => {
            if (event.matches(StandardKey.Copy))
                selection.copy();
        }

        DragHandler {
            id: touchDrag

            property real lastY
            property real lastVelocity

            target: null
            enabled: !Overlays.hasOpen
            acceptedDevices: PointerDevice.TouchScreen
            xAxis.enabled: false
            onCentroidChanged: {
                if (touchDrag.active) {
                    list.scrollBy(touchDrag.centroid.position.y - touchDrag.lastY);
                    touchDrag.lastVelocity = touchDrag.centroid.velocity.y;
                }
                touchDrag.lastY = touchDrag.centroid.position.y;
            }
            onActiveChanged: if (!touchDrag.active) list.fling(touchDrag.lastVelocity)
        }
        DragHandler {
            id: mouseDrag
            target: null
            acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
            dragThreshold: 3
            // A drag that began on a button or a slider is theirs.
            grabPermissions: PointerHandler.CanTakeOverFromHandlersOfDifferentType | PointerHandler.ApprovesTakeOverByAnything
            cursorShape: Qt.IBeamCursor
            onActiveChanged: if (mouseDrag.active) selection.begin(mouseDrag.centroid.pressPosition)
            onCentroidChanged: if (mouseDrag.active) selection.extendTo(mouseDrag.centroid.position)
        }
        PointHandler {
            id: press
            acceptedButtons: Qt.LeftButton
            onActiveChanged: if (press.active) selection.clear()
        }
    }
    ChatEffectLayer {
        anchors.fill: parent
        controller: ChatEffectController {
            id: chatEffects
        }
    }
    TimelineSelection {
        id: selection
        list: list
        dragging: mouseDrag.active
    }
    Timer {
        running: mouseDrag.active
        repeat: true
        interval: 16
        onTriggered: selection.scrollTowardsPointer()
    }
    OstrelScrollBar {
        id: scrollBar
        anchors.right: parent.right
        height: root.height
        size: list.thumbSize
        onPositionChanged: if (scrollBar.pressed) list.dragThumbTo(scrollBar.position)

        Binding on position {
            when: !scrollBar.pressed
            value: list.thumbPosition
            restoreMode: Binding.RestoreNone
        }
    }
    FloatingDateHeader {
        id: floatingDate
        width: root.width
        text: root.controller.floatingDate
    }
    // It stands below the newest message, and scrolls away with it.
    TypingIndicator {
        id: typing
        width: root.width
        anchors.bottom: parent.bottom
        anchors.bottomMargin: -list.scrolledUpBy
        text: root.status.hasRows ? root.status.typingText : ""
    }
    JumpToBottomButton {
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        shown: root.status.hasRows && !root.controller.atBottom
        unreadCount: root.status.unreadCount
        onClicked: root.controller.jumpToBottom()
    }
    OstrelLoader {
        anchors.fill: parent
        active: !root.status.hasRows && !(root.status.isLoading && grace.running)
        sourceComponent: root.status.isLoading ? skeleton : root.status.hasFailed ? failure : nothing
    }
    // A stored room is there sooner than this, and its skeleton would only flash.
    Timer {
        id: grace
        running: true
        interval: 120
    }

    Component {
        id: skeleton

        TimelineSkeleton {}
    }
    Component {
        id: failure

        EmptyState {
            iconName: "cloud_off"
            title: ChatStrings.couldNotLoadMessages
            message: root.status.emptyText

            FilledButton {
                text: ChatStrings.tryAgain
                onClicked: root.controller.retry()
            }
        }
    }
    Component {
        id: nothing

        EmptyState {
            iconName: root.status.isSearching ? "search_off" : "forum_outlined"
            title: root.status.isSearching ? ChatStrings.noMatches : ChatStrings.noMessagesYet
            message: root.status.emptyText

            InlineSpinner {
                visible: root.status.searchingHistory
            }
        }
    }
}
