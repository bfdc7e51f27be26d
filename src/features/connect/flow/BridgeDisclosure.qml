import QtQuick
import QtQuick.Layouts
import Ostrel.Core

// What the bridge does with the network's messages.
Rectangle {
    id: root

    property alias text: label.text

    implicitHeight: row.implicitHeight + 24
    radius: 18
    color: Qt.alpha(Theme.surface2, 0.6)
    Layout.fillWidth: true

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 12
        spacing: 10

        Icon {
            Layout.alignment: Qt.AlignTop
            name: "info_outlined"
            size: 18
            color: Theme.warning
        }
        OstrelText {
            id: label
            Layout.fillWidth: true
            textStyle: Theme.bodySmall
            color: Theme.textSecondary
        }
    }
}
