pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Ostrel.Core

FocusScope {
    id: root

    required property LockScreenController controller

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    ScrollColumn {
        anchors.fill: parent
        focus: true
        padding: 16
        maximumWidth: 320
        centerVertically: true

        Keys.onPressed: event => {
            if (event.isAutoRepeat)
                return;
            event.accepted = true;
            if (event.key === Qt.Key_Backspace)
                root.controller.backspace();
            else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                root.controller.submit();
            else
                event.accepted = root.controller.append(event.text);
        }

        BrandMark {
            Layout.alignment: Qt.AlignHCenter
            size: 64
        }
        OstrelText {
            Layout.fillWidth: true
            Layout.topMargin: 16
            horizontalAlignment: Text.AlignHCenter
            text: LockStrings.locked
            textStyle: Theme.titleLarge
        }
        OstrelText {
            Layout.fillWidth: true
            Layout.topMargin: 4
            horizontalAlignment: Text.AlignHCenter
            text: LockStrings.enterPin
            textStyle: Theme.bodyMedium
        }
        Item {
            id: dots

            Layout.fillWidth: true
            Layout.topMargin: 24
            implicitHeight: 14

            InlineSpinner {
                anchors.centerIn: parent
                visible: root.controller.busy
                size: 14
            }
            OstrelText {
                anchors.centerIn: parent
                visible: !root.controller.busy && root.controller.digitCount === 0
                text: "—"
                color: Theme.textMuted
            }
            Row {
                anchors.centerIn: parent
                visible: !root.controller.busy
                // The longest PINs move closer together, to stay inside the column.
                spacing: Math.min(8, dots.width / root.controller.digitCount - 10)

                Repeater {
                    model: root.controller.digitCount

                    Rectangle {
                        width: 10
                        height: 10
                        radius: 5
                        color: Theme.accent
                    }
                }
            }
        }
        OstrelText {
            Layout.fillWidth: true
            Layout.preferredHeight: Math.max(40, implicitHeight)
            Layout.topMargin: 8
            horizontalAlignment: Text.AlignHCenter
            text: root.controller.error
            textStyle: Theme.labelMedium
            color: Theme.danger
            Accessible.role: Accessible.AlertMessage
        }
        Grid {
            Layout.alignment: Qt.AlignHCenter
            columns: 3
            spacing: 16
            padding: 8

            Repeater {
                model: 9

                PinKey {
                    required property int index

                    text: index + 1
                    onClicked: root.controller.append(text)
                }
            }
            PinKey {
                text: LockStrings.deleteDigit
                iconName: "backspace_outlined"
                onClicked: root.controller.backspace()
            }
            PinKey {
                text: "0"
                onClicked: root.controller.append(text)
            }
            PinKey {
                text: LockStrings.unlock
                iconName: "arrow_forward"
                enabled: root.controller.canSubmit
                color: enabled ? Theme.accent : Theme.surface2
                foreground: enabled ? Theme.accentText : Theme.textMuted
                focusColor: Theme.text
                onClicked: root.controller.submit()
            }
        }
        TextButton {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            text: LockStrings.forgotPin
            enabled: !root.controller.busy
            onClicked: root.controller.confirmForgot()
        }
    }

    OverlayHost {
        anchors.fill: parent
        overlays: root.controller.overlays
    }
}
