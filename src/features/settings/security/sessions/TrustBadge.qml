import QtQuick
import Ostrel.Core
import Ostrel.Settings

Rectangle {
    id: root

    required property sessionRow session
    readonly property color tone: !root.session.hasKeys ? Theme.textMuted : root.session.isVerified ? Theme.success : root.session.isBlocked ? Theme.danger : Theme.warning

    implicitWidth: content.implicitWidth + 16
    implicitHeight: content.implicitHeight + 8
    radius: 12
    color: Theme.over(root.tone, 0.14, Theme.surface1)

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 4

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: root.session.isVerified ? "verified_user" : "gpp_maybe"
            size: 13
            color: root.tone
        }
        OstrelText {
            text: root.session.trustLabel
            textStyle: Theme.labelSmall
            font.weight: Font.DemiBold
            color: root.tone
            singleLine: true
        }
    }
}
