pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Chat.Composer

// The members who match the "@word" at the caret.
Rectangle {
    id: root

    required property MentionPicker picker

    visible: rows.count > 0
    implicitHeight: Math.min(208, list.implicitHeight + 8)
    radius: 18
    color: Theme.surface1
    border.color: Theme.surface4

    ScrollColumn {
        id: list
        anchors.fill: parent
        anchors.margins: 4
        spacing: 0

        Repeater {
            id: rows
            model: root.picker.candidates

            Tappable {
                id: candidate

                required property mentionCandidate row

                Layout.fillWidth: true
                horizontalPadding: 10
                verticalPadding: 5
                radius: 14
                text: candidate.row.name
                Accessible.description: candidate.row.userId
                onClicked: root.picker.pick(candidate.row)

                contentItem: RowLayout {
                    spacing: 12

                    OstrelAvatar {
                        size: 28
                        displayName: candidate.row.name
                        seed: candidate.row.userId
                        source: candidate.row.avatar
                    }
                    Column {
                        Layout.fillWidth: true

                        OstrelText {
                            width: parent.width
                            text: candidate.row.name
                            singleLine: true
                            textStyle: Theme.titleSmall
                            Accessible.ignored: true
                        }
                        OstrelText {
                            width: parent.width
                            text: candidate.row.userId
                            singleLine: true
                            textStyle: Theme.bodySmall
                        }
                    }
                }
            }
        }
    }
}
