pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.RoomDetails

// The formats that an export writes.
ScrollColumn {
    id: root

    required property ExportFormatChoice controller

    horizontalPadding: 16
    bottomPadding: 16
    spacing: 4

    Repeater {
        model: root.controller.labels

        OstrelCheckBox {
            id: box

            required property int index
            required property string modelData

            Layout.fillWidth: true
            text: box.modelData
            checked: root.controller.ticked[box.index]
            onToggled: root.controller.toggle(box.index)
        }
    }
    FilledButton {
        Layout.fillWidth: true
        Layout.topMargin: 12
        text: ChatExportStrings.exportAction
        enabled: root.controller.canExport
        onClicked: root.controller.confirm()
    }
}
