import QtQuick
import Ostrel.Core
import Ostrel.Call.Ui

// The round buttons at the foot of the call screen: microphone, deafen in a voice channel, camera, screen
// share, audio output and hang up.
Flow {
    id: root

    required property CallView call
    property bool voiceChannel: false
    property real buttonSize: 56

    signal toggleMic
    signal toggleDeafen
    signal toggleCamera
    signal toggleScreenShare
    signal chooseOutput
    signal hangUp

    spacing: 12

    SnackClearance {
        item: root
    }

    CallRoundButton {
        size: root.buttonSize
        enabled: root.call.active
        active: !root.call.micOn
        iconName: root.call.micOn ? "mic" : "mic_off"
        text: root.call.micOn ? CallStrings.mute : CallStrings.unmute
        onClicked: root.toggleMic()
    }
    DeafenButton {
        visible: root.voiceChannel
        size: root.buttonSize
        call: root.call
        onClicked: root.toggleDeafen()
    }
    CallRoundButton {
        size: root.buttonSize
        enabled: root.call.active
        active: root.call.cameraOn
        iconName: root.call.cameraOn ? "videocam" : "videocam_off"
        text: root.call.cameraOn ? CallStrings.cameraOff : CallStrings.cameraOn
        onClicked: root.toggleCamera()
    }
    CallRoundButton {
        size: root.buttonSize
        enabled: root.call.active
        active: root.call.screenSharing
        iconName: root.call.screenSharing ? "stop_screen_share" : "screen_share"
        text: root.call.screenSharing ? CallStrings.stopSharing : CallStrings.shareScreen
        onClicked: root.toggleScreenShare()
    }
    CallRoundButton {
        size: root.buttonSize
        enabled: root.call.active
        iconName: "volume_up"
        text: CallStrings.audioOutput
        onClicked: root.chooseOutput()
    }
    CallRoundButton {
        size: root.buttonSize
        fixedColor: Theme.danger
        iconName: "call_end"
        text: CallStrings.hangUp
        onClicked: root.hangUp()
    }
}
