import QtQuick
import Ostrel.Core

// A row with a switch. It only ever shows `value`: whoever handles `changed` decides whether that follows.
SettingsTile {
    id: root

    property bool value: false

    signal changed(bool on)

    onClicked: root.changed(!root.value)

    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: root.value
    Accessible.onToggleAction: root.activate()

    trailing: OstrelSwitch {
        id: control
        checked: root.value
        focusPolicy: Qt.NoFocus
        Accessible.ignored: true
        onToggled: {
            control.checked = Qt.binding(() => root.value);
            root.changed(!root.value);
        }
    }
}
