import QtQuick
import Ostrel.Core

// Above the oldest loaded message: a spinner while more are coming, or the beginning of the room.
Item {
    id: root

    property bool loadingMore
    property bool searching
    // Empty while there is older history.
    property string startText
    readonly property bool showsStart: !root.loadingMore && root.startText !== ""

    implicitHeight: root.loadingMore ? spinner.height + 40 : root.showsStart ? start.height + 36 : 16

    Behavior on implicitHeight {
        enabled: root.visible

        Fade {}
    }

    component Fade: NumberAnimation {
        duration: 200 * Theme.motion
        easing.type: Easing.OutCubic
    }

    InlineSpinner {
        id: spinner
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.height - spinner.height - 20
        size: 22
        strokeWidth: 2
        opacity: root.loadingMore ? 1 : 0
        scale: 0.85 + 0.15 * spinner.opacity
        visible: spinner.opacity > 0

        Behavior on opacity {
            Fade {}
        }
    }
    Item {
        id: start
        y: root.height - start.height - 12
        width: root.width
        height: label.y + label.height
        opacity: root.showsStart ? 1 : 0
        scale: 0.85 + 0.15 * start.opacity
        visible: start.opacity > 0

        Behavior on opacity {
            Fade {}
        }
        Icon {
            id: icon
            anchors.horizontalCenter: parent.horizontalCenter
            name: root.searching ? "done_all" : "forum_outlined"
            size: 26
            color: Theme.textMuted
        }
        OstrelText {
            id: label
            x: 32
            y: icon.height + 8
            width: start.width - 64
            horizontalAlignment: Text.AlignHCenter
            text: root.startText
            textStyle: Theme.bodyMedium
            color: Theme.textMuted
        }
    }
}
