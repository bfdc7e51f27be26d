pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Feedback

// The page "Log": what went wrong lately, grouped and counted.
SettingsPageScaffold {
    id: root

    required property ProtokollAnsichtController controller

    title: FeedbackStrings.log
    actions: [
        IconButton {
            iconName: "content_copy"
            text: FeedbackStrings.copyLog
            enabled: root.controller.hasGroups
            onClicked: root.controller.copy()
        }
    ]

    SettingsGroup {
        visible: root.controller.hasGroups

        Repeater {
            model: root.controller.rows

            // A settings row whose words can be selected and copied, so that one failure can be quoted alone.
            Item {
                id: zeile

                required property protokollZeile row

                Layout.fillWidth: true
                implicitHeight: inhalt.implicitHeight + 24

                RowLayout {
                    id: inhalt

                    x: 16
                    y: 12
                    width: zeile.width - 32
                    spacing: 12

                    SettingsIconBubble {
                        Layout.alignment: Qt.AlignTop
                        iconName: zeile.row.iconName
                        tone: zeile.row.istFehler ? Theme.danger : Theme.accent
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2

                        SelectableText {
                            Layout.fillWidth: true
                            text: zeile.row.titel
                            textStyle: Theme.titleSmall
                        }
                        SelectableText {
                            Layout.fillWidth: true
                            text: zeile.row.untertitel
                            textStyle: Theme.bodyMedium
                        }
                    }
                }
            }
        }
    }
    SettingsNote {
        visible: !root.controller.hasGroups
        iconName: "info_outlined"
        text: FeedbackStrings.nothingRecorded
    }
}
