import QtQuick
import Ostrel.Core
import Ostrel.Chat.Voice

// A voice message: its waveform, which seeks, and a button that plays it.
Rectangle {
    id: root

    property alias view: controller.view

    implicitWidth: 268
    implicitHeight: transcript.y + transcript.height + 8
    radius: 18
    color: Qt.alpha(Theme.surface2, 0.6)
    // A row that is out of use, covered or locked has no button to stop it with.
    onVisibleChanged: if (!root.visible) controller.pause()

    VoiceBubbleController {
        id: controller
    }
    FrameAnimation {
        running: controller.playing && !Theme.reduceMotion
        onTriggered: controller.tick()
    }
    VoicePlayButton {
        id: play
        x: 8
        y: (transcript.y + 8 - play.height) / 2
        playing: controller.playing
        busy: controller.busy
        enabled: controller.sent
        onClicked: controller.toggle()
    }
    VoiceWaveformPainter {
        id: waveform
        x: 54
        y: 8
        width: root.width - 66
        height: 30
        values: controller.bars
        progress: seeker.pressed ? seeker.mouseX / waveform.width : controller.progress
        playedColor: Theme.accent
        restColor: Qt.alpha(Theme.textMuted, 0.45)
        enabled: controller.sent
        activeFocusOnTab: true

        Accessible.role: Accessible.Slider
        Accessible.name: VoiceStrings.playbackPosition
        Keys.onLeftPressed: controller.seek(controller.progress - 0.1)
        Keys.onRightPressed: controller.seek(controller.progress + 0.1)

        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            visible: waveform.activeFocus
            radius: 6
            color: "transparent"
            border.width: 2
            border.color: Theme.accent
        }
        MouseArea {
            id: seeker
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            preventStealing: true
            onReleased: mouse => controller.seek(mouse.x / waveform.width)
        }
    }
    OstrelText {
        id: time
        x: waveform.x
        y: waveform.y + waveform.height + 4
        height: speed.height
        text: controller.timeText
        singleLine: true
        textStyle: Theme.labelSmall
    }
    Tappable {
        id: speed
        anchors.right: waveform.right
        y: time.y
        visible: controller.speedText !== ""
        horizontalPadding: 8
        verticalPadding: 2
        radius: speed.height / 2
        color: Qt.alpha(Theme.accent, 0.15)
        text: VoiceStrings.playbackSpeed
        onClicked: controller.cycleSpeed()

        contentItem: OstrelText {
            text: controller.speedText || " "
            singleLine: true
            color: Theme.accent
            font.pixelSize: 11 * Theme.fontScale
            font.weight: Font.DemiBold
        }

        OstrelToolTip {
            visible: speed.hovered || speed.visualFocus
            text: speed.text
        }
    }
    ViewHost {
        id: transcript
        x: 8
        y: time.y + time.height
        width: root.width - 20
        view: controller.transcript
    }
}
