import QtQuick
import QtQuick.Layouts
import Ostrel.Core

ColumnLayout {
    id: root

    required property PinResetNotice controller

    spacing: 12

    OstrelText {
        Layout.fillWidth: true
        text: LockStrings.resetText
        textStyle: Theme.bodyMedium
    }
    OstrelText {
        Layout.fillWidth: true
        text: LockStrings.resetSignsOutAll
        textStyle: Theme.bodyMedium
    }
    Repeater {
        model: root.controller.endangeredUsers

        OstrelText {
            required property string modelData

            Layout.fillWidth: true
            text: modelData + ": " + LockStrings.generatedPasswordWarning
            textStyle: Theme.bodyMedium
            color: Theme.danger
        }
    }
}
