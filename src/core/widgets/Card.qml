import QtQuick
import QtQuick.Layouts
import Ostrel.Core

// A bordered surface around a column of children.
Rectangle {
    id: root

    default property alias content: column.data
    property real padding: 16
    property alias spacing: column.spacing

    implicitWidth: column.implicitWidth + 2 * root.padding
    implicitHeight: column.implicitHeight + 2 * root.padding
    radius: 18
    color: Theme.surface1
    border.color: Theme.surface4
    Layout.fillWidth: true

    ColumnLayout {
        id: column
        x: root.padding
        y: root.padding
        width: root.width - 2 * root.padding
        spacing: 0
    }
}
