import QtQuick
import Ostrel.Core
import Ostrel.Chat.Actions

Item {
    id: root

    required property detailRow row

    implicitHeight: Math.max(28, name.height + (root.row.secondary ? userId.height : 0)) + 12

    OstrelAvatar {
        x: 20
        anchors.verticalCenter: parent.verticalCenter
        size: 28
        displayName: root.row.text
        seed: root.row.userId
        source: root.row.avatar
        opacity: root.row.isDimmed ? 0.55 : 1
    }
    Column {
        x: 60
        width: trailing.x - x - (root.row.trailing ? 12 : 0)
        anchors.verticalCenter: parent.verticalCenter

        OstrelText {
            id: name
            width: parent.width
            text: root.row.text
            singleLine: true
            textStyle: Theme.bodyMedium
            color: root.row.isDimmed ? Theme.textSecondary : Theme.text
        }
        OstrelText {
            id: userId
            width: parent.width
            visible: root.row.secondary !== ""
            text: root.row.secondary
            singleLine: true
            textStyle: Theme.labelSmall
        }
    }
    OstrelText {
        id: trailing
        x: root.width - trailing.width - 20
        anchors.verticalCenter: parent.verticalCenter
        text: root.row.trailing
        singleLine: true
        textStyle: Theme.labelSmall
        color: Theme.textSecondary
    }
}
