pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Settings

// A labelled drop-down of a choice's options.
ColumnLayout {
    id: root

    required property PreferenceChoice choice
    property string label

    spacing: 8

    OstrelText {
        Layout.fillWidth: true
        text: root.label
        textStyle: Theme.labelSmall
        color: Theme.textSecondary
        Accessible.ignored: true
    }
    Tappable {
        id: field

        Layout.fillWidth: true
        text: root.label
        horizontalPadding: 16
        verticalPadding: 13
        radius: 24
        color: Theme.surface2
        borderColor: Theme.surface4
        onClicked: menu.open()

        Accessible.role: Accessible.ComboBox
        Accessible.description: root.choice.current.label

        contentItem: RowLayout {
            spacing: 12

            Icon {
                name: root.choice.current.icon
                size: 18
            }
            OstrelText {
                Layout.fillWidth: true
                text: root.choice.current.label
                Accessible.ignored: true
            }
            Icon {
                name: "arrow_drop_down"
            }
        }

        OstrelMenu {
            id: menu
            width: field.width

            Repeater {
                model: root.choice.options

                OstrelMenuItem {
                    id: entry

                    required property choiceOption modelData
                    required property int index

                    text: entry.modelData.label
                    iconName: entry.modelData.icon
                    selected: entry.index === root.choice.currentIndex
                    onTriggered: root.choice.choose(entry.index)
                }
            }
        }
    }
}
