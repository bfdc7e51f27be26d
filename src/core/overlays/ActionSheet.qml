pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Ostrel.Core

ScrollColumn {
    id: root

    required property ActionSheetController controller

    Keys.onDownPressed: root.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
    Keys.onUpPressed: root.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)

    ViewHost {
        Layout.fillWidth: true
        visible: !root.controller.header.isEmpty
        view: root.controller.header
    }
    Divider {
        Layout.topMargin: 8
        Layout.bottomMargin: 8
        visible: !root.controller.header.isEmpty
    }
    Repeater {
        model: root.controller.actions

        SheetAction {
            required property sheetAction modelData
            required property int index

            leftPadding: modelData.indented ? 44 : 20
            iconName: modelData.icon
            text: modelData.label
            subtitle: modelData.subtitle
            destructive: modelData.destructive
            selected: modelData.selected
            onClicked: root.controller.pick(index)
        }
    }
    OstrelText {
        Layout.fillWidth: true
        Layout.margins: 20
        Layout.topMargin: 8
        visible: root.controller.note !== ""
        text: root.controller.note
        textStyle: Theme.bodySmall
        color: Theme.textSecondary
    }
}
