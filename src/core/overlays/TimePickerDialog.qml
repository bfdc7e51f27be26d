import QtQuick
import QtQuick.Layouts
import Ostrel.Core

DialogFrame {
    id: root

    required property TimePickerController controller

    component Digits: OstrelTextField {
        id: digits

        horizontalAlignment: TextInput.AlignHCenter
        font.pixelSize: Theme.displaySmall.pixelSize
        validator: RegularExpressionValidator {
            regularExpression: /\d{0,2}/
        }
        onActiveFocusChanged: if (digits.activeFocus) digits.selectAll()
    }

    implicitWidth: 342
    title: MomentPickerStrings.selectTime
    actions: [
        TextButton {
            text: CommonStrings.cancel
            onClicked: root.controller.close()
        },
        TextButton {
            text: CommonStrings.ok
            enabled: root.controller.valid
            onClicked: root.controller.confirm()
        }
    ]

    RowLayout {
        spacing: 8

        Digits {
            label: MomentPickerStrings.hour
            text: root.controller.hour
            focus: true
            onTextEdited: root.controller.hour = text
            onAccepted: root.controller.confirm()
        }
        OstrelText {
            text: ":"
            textStyle: Theme.displaySmall
        }
        Digits {
            label: MomentPickerStrings.minute
            text: root.controller.minute
            onTextEdited: root.controller.minute = text
            onAccepted: root.controller.confirm()
        }
    }
    OstrelText {
        Layout.fillWidth: true
        visible: !root.controller.valid
        text: MomentPickerStrings.invalidTime
        textStyle: Theme.labelMedium
        color: Theme.danger
    }
}
