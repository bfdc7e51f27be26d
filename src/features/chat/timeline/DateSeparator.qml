import QtQuick
import Ostrel.Core

// The name of a day, in a pill.
Item {
    id: root

    property alias text: label.text

    implicitHeight: pill.height + 20

    Rectangle {
        id: pill
        anchors.centerIn: parent
        width: Math.ceil(label.implicitWidth) + 24
        height: label.height + 8
        radius: 24
        color: Theme.surface2
        border.color: Theme.surface4

        OstrelText {
            id: label
            anchors.centerIn: parent
            singleLine: true
            textStyle: Theme.labelSmall
            color: Theme.textSecondary
        }
    }
}
