import QtQuick
import Ostrel.Core

// A coloured dot and what it stands for.
Row {
    id: root

    property color tone
    property alias text: label.text

    spacing: 6

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: 10
        height: 10
        radius: 5
        color: root.tone
    }
    OstrelText {
        id: label
        textStyle: Theme.bodyMedium
    }
}
