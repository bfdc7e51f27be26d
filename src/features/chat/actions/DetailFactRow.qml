import QtQuick
import Ostrel.Core
import Ostrel.Chat.Actions

Item {
    id: root

    required property detailRow row

    implicitHeight: (root.row.secondary ? secondary.y + secondary.height : value.y + value.height) + 8

    Icon {
        x: 20
        y: 10
        name: root.row.icon
        size: 18
        color: root.row.isError ? Theme.danger : Theme.textSecondary
    }
    OstrelText {
        id: label
        x: 50
        y: 8
        width: root.width - 70 - (root.row.isCopyable ? copy.width : 0)
        text: root.row.label
        textStyle: Theme.labelSmall
    }
    SelectableText {
        id: value
        x: label.x
        y: label.y + label.height + 2
        width: label.width
        text: root.row.text
        textStyle: root.row.isCopyable ? Theme.bodySmall : Theme.bodyMedium
        font.family: root.row.isCopyable ? Theme.codeFontFamily : Theme.fontFamily
        color: root.row.isError ? Theme.danger : Theme.text
    }
    OstrelText {
        id: secondary
        x: label.x
        y: value.y + value.height
        width: label.width
        visible: root.row.secondary !== ""
        text: root.row.secondary
        textStyle: Theme.bodySmall
        color: Theme.textSecondary
    }
    IconButton {
        id: copy
        x: root.width - copy.width - 20
        anchors.verticalCenter: parent.verticalCenter
        visible: root.row.isCopyable
        iconName: "content_copy"
        iconSize: 18
        text: CommonStrings.copy
        onClicked: Overlays.copyToClipboard(root.row.text, root.row.label)
    }
}
