pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Ostrel.Core

FocusScope {
    id: root

    required property ActionSheetController controller

    implicitWidth: Math.max(180, rows.implicitWidth)
    implicitHeight: rows.implicitHeight

    Accessible.role: Accessible.PopupMenu
    Keys.onDownPressed: root.Window.activeFocusItem.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
    Keys.onUpPressed: root.Window.activeFocusItem.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)

    Shadow {
        anchors.fill: parent
    }
    Rectangle {
        anchors.fill: parent
        radius: 18
        color: Theme.surface2
        border.color: Theme.surface4
    }
    ScrollColumn {
        id: rows
        anchors.fill: parent
        padding: 6

        ViewHost {
            Layout.fillWidth: true
            visible: !root.controller.header.isEmpty
            view: root.controller.header
        }
        Divider {
            Layout.topMargin: 4
            Layout.bottomMargin: 4
            visible: !root.controller.header.isEmpty
        }
        Repeater {
            model: root.controller.actions

            Tappable {
                id: entry

                required property sheetAction modelData
                required property int index

                implicitHeight: 48
                horizontalPadding: 12
                radius: 12
                text: entry.modelData.label
                Layout.fillWidth: true
                Accessible.role: Accessible.MenuItem
                onClicked: root.controller.pick(entry.index)

                contentItem: RowLayout {
                    spacing: 12

                    Icon {
                        name: entry.modelData.icon
                        size: 18
                        color: entry.modelData.destructive ? Theme.danger : Theme.textSecondary
                    }
                    OstrelText {
                        Layout.fillWidth: true
                        text: entry.text
                        singleLine: true
                        color: entry.modelData.destructive ? Theme.danger : Theme.text
                        Accessible.ignored: true
                    }
                }
            }
        }
    }
}
