import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Call.Ui

// Captures the key to hold while talking; one that types or moves focus is refused.
DialogFrame {
    id: root

    required property KeyCaptureController controller

    title: CallStrings.pushToTalk
    actions: [
        TextButton {
            text: CallStrings.turnOff
            onClicked: root.controller.turnOff()
        },
        TextButton {
            text: CommonStrings.cancel
            onClicked: root.controller.close()
        }
    ]

    OstrelText {
        id: prompt

        Layout.fillWidth: true
        focus: true
        text: root.controller.refused ? CallStrings.keyRefused : CallStrings.pressKey
        color: root.controller.refused ? Theme.danger : Theme.text
        Component.onCompleted: prompt.forceActiveFocus()

        Keys.onPressed: event => {
            if (event.key === Qt.Key_Escape)
                return;
            const taken = root.controller.offer(event.key, event.text, event.nativeScanCode);
            event.accepted = taken || (event.key !== Qt.Key_Tab && event.key !== Qt.Key_Backtab);
        }
    }
}
