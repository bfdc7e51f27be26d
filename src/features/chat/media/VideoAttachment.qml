import QtQuick
import Ostrel.Core
import Ostrel.Chat.Media

// The poster of a video, which opens the player.
MediaBox {
    id: root

    property alias view: video.view

    implicitWidth: 260
    implicitHeight: 160
    text: video.label
    onClicked: video.openPlayer()

    VideoController {
        id: video
    }
    VideoPoster {
        anchors.fill: parent
        controller: video
    }
    Rectangle {
        anchors.fill: parent
        radius: root.radius
        gradient: Gradient {
            GradientStop {
                position: 0
                color: Qt.alpha("black", 0.05)
            }
            GradientStop {
                position: 1
                color: Qt.alpha("black", 0.35)
            }
        }
    }
    MediaBadge {
        anchors.centerIn: parent
        iconName: "play_arrow"
    }
    Rectangle {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 8
        width: Math.ceil(duration.width) + 12
        height: duration.height + 4
        visible: video.durationText !== ""
        radius: 12
        color: Qt.alpha("black", 0.55)

        OstrelText {
            id: duration
            anchors.centerIn: parent
            text: video.durationText
            textStyle: Theme.labelSmall
            color: "white"
        }
    }
    Icon {
        anchors.centerIn: parent
        visible: video.poster.isEmpty
        name: "movie_outlined"
        size: 28
        color: Theme.textMuted
    }
}
