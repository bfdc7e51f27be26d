import QtQuick
import Ostrel.Core

// A labelled switch for a form. It shows `isOn`, and leaves it to `switched` to change that.
ListTile {
    id: root

    property bool isOn: false

    signal switched(bool on)

    horizontalPadding: 4
    radius: 12
    trailing: OstrelSwitch {
        checked: root.isOn
        focusPolicy: Qt.NoFocus
        Accessible.ignored: true
        onToggled: {
            checked = Qt.binding(() => root.isOn);
            root.switched(!root.isOn);
        }
    }

    Accessible.role: Accessible.CheckBox
    Accessible.checked: root.isOn
    onClicked: root.switched(!root.isOn)
}
