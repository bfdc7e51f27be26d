import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Insights

// One row of a distribution: label, bar and count.
RowLayout {
    id: root

    required property insightsBalken row
    property real labelWidth: 84
    property color tone: Theme.accent

    spacing: 12

    OstrelText {
        Layout.preferredWidth: root.labelWidth
        text: root.row.label
        textStyle: Theme.bodyMedium
        singleLine: true
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 8
        radius: 4
        color: Theme.surface3

        Rectangle {
            width: parent.width * root.row.anteil
            height: parent.height
            radius: 4
            color: root.tone
        }
    }
    OstrelText {
        Layout.minimumWidth: 32
        horizontalAlignment: Text.AlignRight
        text: root.row.zahl
        textStyle: Theme.labelLarge
        singleLine: true
    }
}
