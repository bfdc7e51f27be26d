pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Connect

// The fields of a step that the bridge asks to fill in. A new step id gives a new view, and so empty fields.
ScrollColumn {
    id: root

    required property ConnectController controller

    function submit() {
        const texts = [];
        for (let i = 0; i < fields.count; ++i)
            texts.push(fields.itemAt(i).text);
        root.controller.submit(texts);
    }

    horizontalPadding: 24
    topPadding: 24
    bottomPadding: 24
    maximumWidth: 560
    spacing: 16

    OstrelText {
        Layout.fillWidth: true
        text: ConnectStrings.signInTo(root.controller.label)
        textStyle: Theme.titleLarge
    }
    Repeater {
        id: fields
        model: root.controller.fields

        OstrelTextField {
            id: field

            required property inputFieldRow modelData
            required property int index
            readonly property bool isLast: field.index === fields.count - 1

            Layout.fillWidth: true
            focus: field.index === 0
            label: field.modelData.label
            helperText: field.modelData.hint
            errorText: field.isLast ? root.controller.inputError : ""
            errorLines: 4
            obscured: field.modelData.hidden
            revealable: field.obscured
            inputMethodHints: [Qt.ImhNone, Qt.ImhDialableCharactersOnly, Qt.ImhDigitsOnly,
                Qt.ImhSensitiveData | Qt.ImhNoPredictiveText, Qt.ImhEmailCharactersOnly][field.modelData.keyboard]
            Accessible.name: field.modelData.label
            Component.onCompleted: if (field.index === 0)
                field.forceActiveFocus()
            Keys.onReturnPressed: field.isLast ? root.submit() : fields.itemAt(field.index + 1).forceActiveFocus()
            Keys.onEnterPressed: field.isLast ? root.submit() : fields.itemAt(field.index + 1).forceActiveFocus()
        }
    }
    FilledButton {
        // While the bridge checks the entry, the spinner stands in for the caption.
        text: root.controller.busy ? "" : ConnectStrings.next
        busy: root.controller.busy
        enabled: !root.controller.busy
        onClicked: root.submit()
    }
    TextButton {
        Layout.alignment: Qt.AlignHCenter
        text: CommonStrings.cancel
        onClicked: root.controller.cancel()
    }
}
