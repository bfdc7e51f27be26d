pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Settings

DialogFrame {
    id: root

    required property PinSetupController controller

    component PinField: OstrelTextField {
        id: field
        obscured: true
        inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
        onTextEdited: field.text = root.controller.admit(field.text)
    }

    title: root.controller.title
    actions: [
        TextButton {
            text: CommonStrings.cancel
            onClicked: root.controller.close()
        },
        TextButton {
            text: CommonStrings.save
            onClicked: root.controller.submit(pin.text, repeated.text)
        }
    ]

    PinField {
        id: pin
        focus: true
        label: AppLockScreenStrings.pin
    }
    PinField {
        id: repeated
        label: AppLockScreenStrings.repeatPin
        onAccepted: root.controller.submit(pin.text, repeated.text)
    }
    OstrelText {
        Layout.fillWidth: true
        visible: root.controller.error !== ""
        text: root.controller.error
        textStyle: Theme.bodyMedium
        color: Theme.danger
    }
}
