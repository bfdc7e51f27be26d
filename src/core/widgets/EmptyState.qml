import QtQuick
import QtQuick.Layouts
import Ostrel.Core

// Says, in the middle of its place, why there is nothing to show. Its children are the action.
Item {
    id: root

    property string iconName
    property string title
    property string message
    default property alias action: actionColumn.data

    implicitWidth: 360
    implicitHeight: column.implicitHeight + 48
    Layout.fillWidth: true

    ColumnLayout {
        id: column
        anchors.centerIn: parent
        width: Math.min(root.width - 64, 480)
        spacing: 0

        AppearIn {
            Layout.alignment: Qt.AlignHCenter

            Rectangle {
                width: 76
                height: 76
                radius: 38
                color: Theme.surface2
                border.color: Theme.surface4

                Icon {
                    anchors.centerIn: parent
                    name: root.iconName
                    size: 32
                }
            }
        }
        OstrelText {
            Layout.fillWidth: true
            Layout.topMargin: 20
            horizontalAlignment: Text.AlignHCenter
            text: root.title
            textStyle: Theme.titleMedium
        }
        OstrelText {
            Layout.fillWidth: true
            Layout.topMargin: 8
            visible: root.message !== ""
            horizontalAlignment: Text.AlignHCenter
            text: root.message
            textStyle: Theme.bodyMedium
        }
        ColumnLayout {
            id: actionColumn
            Layout.alignment: Qt.AlignHCenter
            Layout.fillWidth: false
            Layout.topMargin: 20
            visible: actionColumn.children.length > 0
        }
    }
}
