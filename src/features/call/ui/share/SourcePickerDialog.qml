pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Call.Ui

// What to share: a whole screen or one window, with live thumbnails.
DialogFrame {
    id: root

    required property SourcePickerController controller

    implicitWidth: 560 + 48
    title: CallStrings.shareYourScreen
    actions: [
        TextButton {
            text: CommonStrings.cancel
            onClicked: root.controller.close()
        },
        FilledButton {
            text: CallStrings.share
            enabled: root.controller.selected !== ""
            onClicked: root.controller.share()
        }
    ]

    ColumnLayout {
        Layout.fillWidth: true
        Layout.preferredHeight: 380
        spacing: 12

        Row {
            spacing: 8

            ChoiceChip {
                iconName: "monitor"
                text: CallStrings.screens
                selected: !root.controller.windows
                onClicked: root.controller.windows = false
            }
            ChoiceChip {
                iconName: "web_asset"
                text: CallStrings.windows
                selected: root.controller.windows
                onClicked: root.controller.windows = true
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            InlineSpinner {
                anchors.centerIn: parent
                visible: root.controller.loading
            }
            OstrelText {
                anchors.centerIn: parent
                visible: !root.controller.loading && grid.count === 0
                text: CallStrings.nothingToShare
                color: Theme.textSecondary
            }
            OstrelGridView {
                id: grid

                anchors.fill: parent
                clip: true
                cellWidth: width / 2
                cellHeight: (cellWidth - 8) * 11 / 16 + 8
                model: root.controller.sources

                delegate: Item {
                    id: cell

                    required property sourceRow row
                    readonly property bool selected: root.controller.selected === cell.row.id

                    width: grid.cellWidth
                    height: grid.cellHeight

                    Tappable {
                        anchors.fill: parent
                        anchors.rightMargin: 8
                        anchors.bottomMargin: 8
                        radius: 18
                        borderColor: cell.selected ? Theme.accent : Theme.surface4
                        text: cell.row.name
                        onClicked: root.controller.selected = cell.row.id
                        onDoubleClicked: root.controller.shareNow(cell.row.id)

                        Rectangle {
                            anchors.fill: parent
                            radius: 18
                            color: "transparent"
                            border.width: cell.selected ? 2 : 1
                            border.color: cell.selected ? Theme.accent : Theme.surface4

                            Behavior on border.color {
                                ColorAnimation {
                                    duration: 120 * Theme.motion
                                }
                            }
                        }
                        ColumnLayout {
                            anchors.fill: parent
                            anchors.margins: 4
                            spacing: 4

                            Item {
                                Layout.fillWidth: true
                                Layout.fillHeight: true

                                PictureView {
                                    id: thumbnail

                                    anchors.fill: parent
                                    picture: cell.row.thumbnail
                                }
                                Icon {
                                    anchors.centerIn: parent
                                    visible: thumbnail.imageRect.width === 0
                                    name: "desktop_windows"
                                    size: 40
                                    color: Theme.textMuted
                                }
                            }
                            // Clear of the rounded corners of the border.
                            OstrelText {
                                Layout.fillWidth: true
                                Layout.leftMargin: 10
                                Layout.rightMargin: 10
                                Layout.bottomMargin: 6
                                singleLine: true
                                text: cell.row.name
                                textStyle: Theme.bodySmall
                            }
                        }
                    }
                }
            }
        }
    }
}
