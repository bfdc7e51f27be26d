pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Ostrel.Core

DialogFrame {
    id: root

    required property DatePickerController controller

    implicitWidth: 342
    title: MomentPickerStrings.selectDate
    spacing: 4
    actions: [
        TextButton {
            text: CommonStrings.cancel
            onClicked: root.controller.close()
        },
        TextButton {
            text: CommonStrings.ok
            onClicked: root.controller.confirm()
        }
    ]

    RowLayout {
        spacing: 0

        OstrelText {
            Layout.fillWidth: true
            text: root.controller.monthName
            textStyle: Theme.titleSmall
        }
        IconButton {
            iconName: "chevron_left"
            text: MomentPickerStrings.previousMonth
            enabled: root.controller.hasEarlierMonth
            onClicked: root.controller.moveByMonths(-1)
        }
        IconButton {
            iconName: "chevron_right"
            text: MomentPickerStrings.nextMonth
            enabled: root.controller.hasLaterMonth
            onClicked: root.controller.moveByMonths(1)
        }
    }
    Grid {
        id: calendar

        readonly property real cell: calendar.width / 7

        Layout.fillWidth: true
        Layout.preferredWidth: 0
        Layout.preferredHeight: 7 * 42
        columns: 7
        focus: true
        activeFocusOnTab: true

        Accessible.role: Accessible.Table
        Accessible.name: root.controller.monthName
        Keys.onLeftPressed: root.controller.moveByDays(-1)
        Keys.onRightPressed: root.controller.moveByDays(1)
        Keys.onUpPressed: root.controller.moveByDays(-7)
        Keys.onDownPressed: root.controller.moveByDays(7)
        Keys.onReturnPressed: root.controller.confirm()
        Keys.onEnterPressed: root.controller.confirm()

        Repeater {
            model: root.controller.weekdays

            OstrelText {
                required property string modelData

                width: calendar.cell
                height: 42
                horizontalAlignment: Text.AlignHCenter
                text: modelData
                textStyle: Theme.labelMedium
            }
        }
        Repeater {
            model: root.controller.days

            Tappable {
                id: day

                required property calendarDay modelData
                readonly property bool selected: day.modelData.number === root.controller.selectedDay

                width: calendar.cell
                height: 42
                radius: 21
                enabled: day.modelData.allowed
                focusPolicy: Qt.NoFocus
                text: day.modelData.name
                color: day.selected ? Theme.accent : "transparent"
                borderColor: day.selected && calendar.activeFocus ? Theme.text : "transparent"
                onClicked: root.controller.selectDay(day.modelData.number)

                contentItem: OstrelText {
                    horizontalAlignment: Text.AlignHCenter
                    text: day.modelData.number || ""
                    color: day.selected ? Theme.accentText : day.enabled ? Theme.text : Theme.textMuted
                    Accessible.ignored: true
                }
            }
        }
    }
}
