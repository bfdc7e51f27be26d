import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.People

// The row of one person: picture, name, a second line, and their role or a selection mark at the end.
PressableScale {
    id: root

    property string title
    property string subtitle
    property string userId
    property url avatarUrl
    property string badge
    property bool invited: false
    property bool selected: false
    property bool selectable: false

    text: root.title
    pressedScale: 0.99
    horizontalPadding: 12
    verticalPadding: 8
    down: root.pressed
    Accessible.description: root.subtitle
    Accessible.selected: root.selected

    background: Rectangle {
        radius: 18
        color: root.selected ? Theme.accentTint
                             : root.down ? Qt.alpha(Theme.text, 0.12)
                                         : root.hovered ? Qt.alpha(Theme.text, 0.06) : "transparent"
        Behavior on color {
            ColorAnimation {
                duration: 120
            }
        }
    }
    contentItem: RowLayout {
        spacing: 12

        OstrelAvatar {
            size: 44
            displayName: root.title
            seed: root.userId
            source: root.avatarUrl
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                OstrelText {
                    Layout.fillWidth: true
                    // Rounded up: a layout that rounds down cuts the last letter off.
                    Layout.maximumWidth: Math.ceil(implicitWidth)
                    text: root.title
                    textStyle: Theme.titleSmall
                    singleLine: true
                    Accessible.ignored: true
                }
                InfoChip {
                    visible: root.invited
                    text: PeopleStrings.invited
                    tone: "#FBBF24"
                }
                Item {
                    Layout.fillWidth: true
                }
            }
            OstrelText {
                Layout.fillWidth: true
                text: root.subtitle
                textStyle: Theme.bodyMedium
                color: Theme.textMuted
                singleLine: true
                Accessible.ignored: true
            }
        }
        InfoChip {
            visible: root.badge !== ""
            text: root.badge
            tone: Theme.accent
        }
        Icon {
            visible: root.selectable
            size: 22
            name: root.selected ? "check_circle" : "radio_button_unchecked"
            color: root.selected ? Theme.accent : Theme.textMuted
        }
    }
}
