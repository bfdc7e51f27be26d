import QtQuick
import Ostrel.Core
import Ostrel.Chat.Base
import Ostrel.Transcription

// Dictation in the composer's bar: a microphone while idle, a glowing stop while recording, a spinner while
// the words are recognised.
Item {
    id: root

    required property DictationButtonState controller
    readonly property int phase: root.controller.phase

    implicitWidth: 46
    implicitHeight: 46

    ComposerCircleButton {
        objectName: "composer-dictate"
        anchors.fill: parent
        visible: root.phase === 0
        iconName: "keyboard_voice"
        text: TranscriptionStrings.dictate
        onClicked: root.controller.tap()
    }
    Tappable {
        id: stop
        objectName: "composer-dictate-stop"
        anchors.centerIn: parent
        visible: root.phase === 1
        width: 38
        height: 38
        radius: 19
        color: Theme.accent
        text: TranscriptionStrings.dictateStop
        scale: stop.down && !Theme.reduceMotion ? 0.9 : 1
        onClicked: root.controller.tap()

        contentItem: Icon {
            name: "stop"
            size: 20
            color: Theme.accentText
        }
        // The glow grows with the input level.
        Rectangle {
            anchors.centerIn: parent
            z: -1
            width: parent.width + 2 * spread
            height: width
            radius: width / 2
            color: Qt.alpha(Theme.accent, 0.35)
            property real spread: root.controller.level * 6 + 1

            Behavior on spread {
                NumberAnimation {
                    duration: 120
                }
            }
        }
        OstrelToolTip {
            visible: stop.hovered || stop.visualFocus
            text: stop.text
        }
    }
    Tappable {
        id: busy
        objectName: "composer-dictate-busy"
        anchors.centerIn: parent
        visible: root.phase === 2
        width: 38
        height: 38
        radius: 8
        text: TranscriptionStrings.dictateBusy
        scale: busy.down && !Theme.reduceMotion ? 0.9 : 1
        onClicked: root.controller.tap()
        Accessible.role: Accessible.Button

        contentItem: Item {
            InlineSpinner {
                anchors.centerIn: parent
                size: 18
            }
        }
        OstrelToolTip {
            visible: busy.hovered || busy.visualFocus
            text: busy.text
        }
    }
}
