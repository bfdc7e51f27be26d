import QtQuick
import Ostrel.Core
import Ostrel.Call.Ui

// The round buttons at the foot of the call screen: microphone, deafen in a voice channel, camera, screen
// share, audio output and hang up. They flow in rows, each row centred, as many to a row as the width holds.
Item {
    id: root

    required property CallView call
    property bool voiceChannel: false
    property real buttonSize: 56
    readonly property real spacing: 12
    // The deafen button, in a voice channel only, comes after the microphone and moves the others on.
    readonly property int afterDeafen: root.voiceChannel ? 1 : 0
    readonly property int count: 5 + root.afterDeafen
    readonly property int perRow: Math.max(1, Math.floor((root.width + root.spacing) / (root.buttonSize + root.spacing)))
    readonly property int lines: Math.ceil(root.count / root.perRow)

    signal toggleMic
    signal toggleDeafen
    signal toggleCamera
    signal toggleScreenShare
    signal chooseOutput
    signal hangUp

    // Where the button of that place in the order stands: in its row, and the row centred in the width.
    function placeOf(index: int): point {
        const line = Math.floor(index / root.perRow);
        const inLine = line === root.lines - 1 ? root.count - line * root.perRow : root.perRow;
        const lineWidth = inLine * root.buttonSize + (inLine - 1) * root.spacing;
        const step = root.buttonSize + root.spacing;
        return Qt.point((root.width - lineWidth) / 2 + (index - line * root.perRow) * step, line * step);
    }

    implicitWidth: root.count * (root.buttonSize + root.spacing) - root.spacing
    implicitHeight: root.lines * (root.buttonSize + root.spacing) - root.spacing

    SnackClearance {
        item: root
    }

    CallRoundButton {
        x: root.placeOf(0).x
        y: root.placeOf(0).y
        size: root.buttonSize
        enabled: root.call.active
        active: !root.call.micOn
        iconName: root.call.micOn ? "mic" : "mic_off"
        text: root.call.micOn ? CallStrings.mute : CallStrings.unmute
        onClicked: root.toggleMic()
    }
    DeafenButton {
        x: root.placeOf(1).x
        y: root.placeOf(1).y
        visible: root.voiceChannel
        size: root.buttonSize
        call: root.call
        onClicked: root.toggleDeafen()
    }
    CallRoundButton {
        x: root.placeOf(1 + root.afterDeafen).x
        y: root.placeOf(1 + root.afterDeafen).y
        size: root.buttonSize
        enabled: root.call.active
        active: root.call.cameraOn
        iconName: root.call.cameraOn ? "videocam" : "videocam_off"
        text: root.call.cameraOn ? CallStrings.cameraOff : CallStrings.cameraOn
        onClicked: root.toggleCamera()
    }
    CallRoundButton {
        x: root.placeOf(2 + root.afterDeafen).x
        y: root.placeOf(2 + root.afterDeafen).y
        size: root.buttonSize
        enabled: root.call.active
        active: root.call.screenSharing
        iconName: root.call.screenSharing ? "stop_screen_share" : "screen_share"
        text: root.call.screenSharing ? CallStrings.stopSharing : CallStrings.shareScreen
        onClicked: root.toggleScreenShare()
    }
    CallRoundButton {
        x: root.placeOf(3 + root.afterDeafen).x
        y: root.placeOf(3 + root.afterDeafen).y
        size: root.buttonSize
        enabled: root.call.active
        iconName: "volume_up"
        text: CallStrings.audioOutput
        onClicked: root.chooseOutput()
    }
    CallRoundButton {
        x: root.placeOf(4 + root.afterDeafen).x
        y: root.placeOf(4 + root.afterDeafen).y
        size: root.buttonSize
        fixedColor: Theme.danger
        iconName: "call_end"
        text: CallStrings.hangUp
        onClicked: root.hangUp()
    }
}
