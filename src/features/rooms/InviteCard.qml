import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Rooms

Item {
    id: root

    required property roomRow row
    required property RoomListController controller

    implicitHeight: card.implicitHeight + 8

    Card {
        id: card
        x: 16
        y: 4
        width: root.width - 32
        padding: 12
        spacing: 12
        color: Theme.accentTint
        border.color: Qt.alpha(Theme.accent, 0.35)

        RowLayout {
            spacing: 12

            OstrelAvatar {
                size: 48
                displayName: root.row.title
                seed: root.row.roomId
                source: root.row.avatar
            }
            ColumnLayout {
                spacing: 2

                OstrelText {
                    Layout.fillWidth: true
                    text: root.row.title
                    singleLine: true
                    textStyle: Theme.titleSmall
                }
                OstrelText {
                    Layout.fillWidth: true
                    text: root.row.preview
                    singleLine: true
                    textStyle: Theme.bodyMedium
                }
            }
        }
        RowLayout {
            spacing: 12
            enabled: !root.row.busy

            OutlinedButton {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                compact: true
                minimumHeight: 42
                tone: Theme.textSecondary
                borderColor: Qt.alpha(Theme.textSecondary, 0.4)
                text: RoomsStrings.decline
                onClicked: root.controller.decline(root.row.roomId)
            }
            FilledButton {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                compact: true
                minimumHeight: 42
                focus: true
                busy: root.row.busy
                text: root.row.busy ? "" : RoomsStrings.accept
                Accessible.name: RoomsStrings.accept
                onClicked: root.controller.accept(root.row.roomId)
            }
        }
    }
}
