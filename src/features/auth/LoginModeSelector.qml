import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Auth

// "Sign in" and "Create account", side by side.
Rectangle {
    id: root

    property bool createAccount: false

    signal chosen(bool createAccount)

    component Segment: Chip {
        color: selected ? Theme.accentTint : "transparent"
        borderColor: "transparent"
        Layout.fillWidth: true
        Layout.preferredWidth: 1
    }

    implicitHeight: segments.implicitHeight + 8
    radius: root.height / 2
    color: "transparent"
    border.color: Theme.surface4
    Layout.fillWidth: true

    RowLayout {
        id: segments
        anchors.fill: parent
        anchors.margins: 4
        spacing: 0

        Segment {
            text: AuthStrings.signIn
            selected: !root.createAccount
            onClicked: root.chosen(false)
        }
        Segment {
            text: AuthStrings.createAccount
            selected: root.createAccount
            onClicked: root.chosen(true)
        }
    }
}
