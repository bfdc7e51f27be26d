import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Settings

Card {
    id: root

    required property bool isActive
    required property string deviceId
    readonly property color tone: root.isActive ? Theme.success : Theme.warning

    Layout.fillWidth: true

    RowLayout {
        spacing: 14

        SettingsIconBubble {
            Layout.alignment: Qt.AlignTop
            size: 44
            iconName: root.isActive ? "lock" : "lock_open"
            tone: root.tone
        }
        ColumnLayout {
            spacing: 4

            OstrelText {
                Layout.fillWidth: true
                text: root.isActive ? SecurityStrings.encryptionActive : AccountStateStrings.encryptionUnavailable
                textStyle: Theme.titleSmall
                color: root.tone
            }
            OstrelText {
                Layout.fillWidth: true
                text: root.isActive ? SecurityStrings.encryptionActiveBody(root.deviceId) : SecurityStrings.encryptionOffBody
                textStyle: Theme.bodyMedium
            }
        }
    }
}
