import QtQuick
import Ostrel.Call.Ui

// Hearing nobody, with the microphone off: light while deafened. The press is its user's to handle.
CallRoundButton {
    id: root

    required property CallView call

    enabled: root.call.active
    active: root.call.deafened
    iconName: root.call.deafened ? "headset_off" : "headset"
    text: root.call.deafened ? CallStrings.undeafen : CallStrings.deafen
}
