import QtQuick
import Ostrel.Core
import Ostrel.Search

Tappable {
    id: root

    required property searchRow row
    property bool selected: false
    property real selection: root.selected ? 1 : 0

    implicitHeight: Math.max(40, texts.height) + 16
    radius: 14
    color: Qt.alpha(Theme.accent, 0.12 * root.selection)
    focusPolicy: Qt.NoFocus
    text: root.row.title

    Accessible.role: Accessible.ListItem
    Accessible.description: subtitle.text
    Accessible.selected: root.selected

    Behavior on selection {
        NumberAnimation {
            duration: 200 * Theme.motion
        }
    }

    OstrelAvatar {
        id: avatar
        x: 12
        y: root.row.isMessage ? 8 : Math.round((root.height - avatar.height) / 2)
        visible: !icon.visible
        size: 40
        displayName: root.text
        seed: root.row.avatarKey
        source: root.row.avatar
    }
    IconCircle {
        id: icon
        anchors.centerIn: avatar
        visible: root.row.icon !== ""
        name: root.row.icon
    }
    Item {
        id: texts
        x: 64
        y: Math.round((root.height - texts.height) / 2)
        width: root.width - 76
        height: title.height + (subtitle.visible ? subtitle.height : 0)

        OstrelText {
            id: title
            width: time.x - 8
            text: root.text
            highlights: root.row.titleHighlights
            singleLine: true
            font.weight: Font.DemiBold
            Accessible.ignored: true
        }
        OstrelText {
            id: time
            x: texts.width - time.width
            anchors.verticalCenter: title.verticalCenter
            text: root.row.time
            textStyle: Theme.bodySmall
            wrapMode: Text.NoWrap
        }
        OstrelText {
            id: subtitle
            y: title.height
            width: texts.width
            visible: subtitle.text !== ""
            text: root.row.subtitle
            highlights: root.row.subtitleHighlights
            textStyle: Theme.bodyMedium
            singleLine: !root.row.isMessage
            maximumLineCount: root.row.isMessage ? 2 : 1
        }
    }
}
