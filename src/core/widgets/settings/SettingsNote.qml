import QtQuick
import QtQuick.Layouts
import Ostrel.Core

// An explanation below a group.
RowLayout {
    id: root

    property alias text: label.text
    property alias iconName: icon.name

    spacing: 8
    Layout.fillWidth: true
    Layout.topMargin: 10
    Layout.leftMargin: 4
    Layout.rightMargin: 4

    Icon {
        id: icon
        Layout.alignment: Qt.AlignTop
        Layout.preferredHeight: label.lineHeight
        visible: icon.name !== ""
        size: 16
        color: Theme.textMuted
    }
    OstrelText {
        id: label
        Layout.fillWidth: true
        textStyle: Theme.bodyMedium
        color: Theme.textMuted
    }
}
