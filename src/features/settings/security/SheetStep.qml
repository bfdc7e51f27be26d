import QtQuick
import QtQuick.Layouts
import Ostrel.Core

// One step of a guided sheet: an icon, a title and a text, centred, above its children.
ColumnLayout {
    id: root

    property alias iconName: icon.name
    property alias iconColor: icon.color
    property alias iconSize: icon.size
    property alias title: heading.text
    property alias text: body.text
    default property alias content: controls.data

    spacing: 0
    Layout.fillWidth: true

    Icon {
        id: icon
        Layout.alignment: Qt.AlignHCenter
        Layout.bottomMargin: 16
        visible: icon.name !== ""
        size: 40
        color: Theme.accent
    }
    OstrelText {
        id: heading
        Layout.fillWidth: true
        Layout.bottomMargin: 8
        visible: heading.text !== ""
        horizontalAlignment: Text.AlignHCenter
        textStyle: Theme.titleMedium
    }
    OstrelText {
        id: body
        Layout.fillWidth: true
        visible: body.text !== ""
        horizontalAlignment: Text.AlignHCenter
        textStyle: Theme.bodyMedium
        color: Theme.textSecondary
    }
    ColumnLayout {
        id: controls
        Layout.fillWidth: true
        Layout.topMargin: body.visible ? 20 : 0
        spacing: 8
    }
}
