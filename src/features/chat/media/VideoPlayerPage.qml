import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Chat.Media

// A video over the whole window, with its controls below it.
Rectangle {
    id: root

    required property VideoPlayerController controller
    readonly property bool hasFailed: root.controller.error !== ""

    color: "black"
    focus: true
    Keys.onSpacePressed: root.controller.togglePlaying()
    // The app lock hides the page, and with it the way to stop the sound.
    onVisibleChanged: if (!root.visible) root.controller.pause()

    VideoView {
        anchors.fill: parent
        anchors.bottomMargin: controls.height
        visible: root.controller.ready
        player: root.controller.player

        InputShield {
            onClicked: root.controller.togglePlaying()
        }
    }
    RowLayout {
        id: controls
        x: 8
        width: root.width - 24
        height: 56
        anchors.bottom: parent.bottom
        visible: root.controller.ready
        spacing: 8

        IconButton {
            iconName: root.controller.player.playing ? "pause" : "play_arrow"
            iconColor: "white"
            inkColor: "white"
            text: root.controller.player.playing ? AttachmentStrings.pause : AttachmentStrings.play
            onClicked: root.controller.togglePlaying()
        }
        OstrelSlider {
            id: position
            Layout.minimumWidth: 60
            stepSize: 0.02
            snapMode: OstrelSlider.NoSnap
            // Seen on black in every theme.
            trackTone: Qt.alpha("white", 0.4)
            Accessible.name: AttachmentStrings.position
            onMoved: root.controller.seekTo(position.value)

            Binding on value {
                when: !position.pressed
                value: root.controller.played
                restoreMode: Binding.RestoreNone
            }
        }
        OstrelText {
            text: root.controller.timeText
            singleLine: true
            textStyle: Theme.labelMedium
            color: "white"
        }
        Icon {
            Layout.leftMargin: 8
            name: volume.value > 0 ? "volume_up" : "volume_off"
            color: "white"
        }
        OstrelSlider {
            id: volume
            Layout.fillWidth: false
            Layout.preferredWidth: Math.min(96, root.width / 7)
            value: 1
            stepSize: 0.05
            tone: "white"
            trackTone: Qt.alpha("white", 0.4)
            Accessible.name: AttachmentStrings.volume
            onMoved: root.controller.setVolume(volume.value)
        }
    }
    Column {
        anchors.centerIn: parent
        visible: !root.controller.ready && !root.hasFailed
        spacing: 12

        InlineSpinner {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 36
            strokeWidth: 3
            value: root.controller.progress
            color: "white"
        }
        OstrelText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.controller.progressText
            textStyle: Theme.bodySmall
            color: Qt.alpha("white", 0.54)
        }
    }
    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(480, root.width - 40)
        visible: root.hasFailed
        spacing: 12

        Icon {
            Layout.alignment: Qt.AlignHCenter
            name: "videocam_off_outlined"
            size: 40
            color: Qt.alpha("white", 0.54)
        }
        OstrelText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: root.controller.error
            color: Qt.alpha("white", 0.7)
        }
        TextButton {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 4
            iconName: "refresh"
            text: AttachmentStrings.tryAgain
            tone: "white"
            onClicked: root.controller.load()
        }
    }
    MediaTopBar {
        width: root.width
        title: root.controller.title || AttachmentStrings.video
        saver: root.controller.saver
        onBackClicked: root.controller.close()
    }
}
