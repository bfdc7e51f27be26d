import QtQuick
import Ostrel.Core

// The frame of every sheet, at the bottom of its own area. It is dragged by its handle and its title.
FocusScope {
    id: root

    property string title
    property alias view: host.view
    // How far it has come in, from 0 to 1.
    property real presence: 1
    property real pull: 0

    signal draggedAway

    Item {
        id: panel
        x: Math.round((root.width - panel.width) / 2)
        y: root.height - Math.round(panel.height * root.presence) + root.pull
        width: Math.min(560, root.width)
        height: Math.min(root.height, head.height + host.implicitHeight + 8)

        Accessible.role: Accessible.Dialog
        Accessible.name: root.title

        Rectangle {
            width: panel.width
            height: panel.height + radius
            radius: 28
            color: Theme.surface1

            InputShield {}
        }
        MouseArea {
            id: head

            property real grabbedAt: 0

            width: panel.width
            height: 28 + (root.title ? heading.implicitHeight + 20 : 0)
            preventStealing: true

            onPressed: mouse => {
                settle.stop();
                head.grabbedAt = mouse.y;
            }
            onPositionChanged: mouse => root.pull = Math.max(0, root.pull + mouse.y - head.grabbedAt)
            onCanceled: settle.start()
            onReleased: {
                if (root.pull > Math.min(120, panel.height / 2))
                    root.draggedAway();
                if (root.enabled)
                    settle.start();
            }

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                y: 14
                width: 36
                height: 4
                radius: 2
                color: Theme.surface4
            }
            OstrelText {
                id: heading
                x: 20
                y: 36
                width: head.width - 40
                text: root.title
                textStyle: Theme.titleMedium
                maximumLineCount: 3
            }
        }
        ViewHost {
            id: host
            y: head.height
            width: panel.width
            height: panel.height - head.height - 8
            focus: true
        }
    }

    NumberAnimation {
        id: settle
        target: root
        property: "pull"
        to: 0
        duration: 200 * Theme.motion
        easing.type: Easing.OutCubic
    }
}
