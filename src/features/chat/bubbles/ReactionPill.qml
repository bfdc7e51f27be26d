pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Chat.Base
import Ostrel.Chat.Bubbles

// One reaction key, with its count from two on. It swells when somebody joins in.
BumpOnChange {
    id: root

    required property reactionPillRow row
    readonly property int count: root.row.summary.count
    readonly property bool isOwn: root.row.summary.isOwn
    // The widest the pill may be; a longer key is elided to fit.
    property real maximumWidth: Infinity

    signal clicked
    signal sendersRequested

    // The count, and in the lowest bit whether the user is among them.
    value: 2 * root.count + Number(root.isOwn)
    shouldBump: (before, after) => after >> 1 > before >> 1 || after % 2 > before % 2

    BubblePill {
        id: pill
        text: root.count > 1 ? `${root.row.label} ${root.count}` : root.row.label
        color: root.isOwn ? Theme.accentTint : Theme.surface2
        borderColor: root.isOwn ? Theme.accent : Theme.surface4
        Accessible.checkable: true
        Accessible.checked: root.isOwn
        onClicked: root.clicked()
        onPressAndHold: root.sendersRequested()
        onSecondaryClicked: root.sendersRequested()

        contentItem: Item {
            id: content

            readonly property real numberWidth: root.count > 1 ? 4 + number.width : 0

            implicitWidth: Math.ceil(key.width) + content.numberWidth
            implicitHeight: key.lineHeight

            OstrelText {
                id: key
                width: Math.max(0, Math.min(key.implicitWidth, root.maximumWidth - pill.leftPadding - pill.rightPadding - content.numberWidth))
                height: key.lineHeight
                text: root.row.label
                singleLine: true
                font.pixelSize: Theme.labelMedium.pixelSize
                lineHeight: Math.round(key.font.pixelSize * 1.2)
                Accessible.ignored: true
            }
            RollingCount {
                id: number
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: root.count > 1
                value: root.count
                color: root.isOwn ? Theme.accent : Theme.textSecondary
                font.pixelSize: Theme.labelSmall.pixelSize
                font.weight: Font.DemiBold
            }
        }

        Behavior on color {
            LookChange {}
        }
        Behavior on borderColor {
            LookChange {}
        }

        OstrelLoader {
            anchors.fill: parent
            active: pill.hovered && !pill.down
            sourceComponent: HoverTip {
                text: root.row.senderNames || BubbleStrings.nobodyReacted
            }
        }
    }

    component LookChange: ColorAnimation {
        duration: 200 * Theme.motion
        easing.type: Easing.OutCubic
    }
}
