pragma ComponentBehavior: Bound

import QtQuick
import Ostrel.Core

// Below a tile's preview: who is in a voice channel, and the spaces that the room is in.
Column {
    id: root

    property var voiceMembers
    property var spaceLabels

    topPadding: 4
    spacing: 4

    OstrelLoader {
        width: root.width
        active: root.voiceMembers !== undefined
        sourceComponent: ViewHost {
            view: root.voiceMembers
        }
    }
    Flow {
        width: root.width
        spacing: 4

        Repeater {
            model: root.spaceLabels

            Rectangle {
                id: chip

                required property string modelData

                width: label.width + 16
                height: label.height + 2
                radius: chip.height / 2
                color: Theme.surface3

                OstrelText {
                    id: label
                    anchors.centerIn: parent
                    width: Math.min(Math.ceil(label.implicitWidth), root.width - 16)
                    text: chip.modelData
                    singleLine: true
                    textStyle: Theme.labelSmall
                }
            }
        }
    }
}
