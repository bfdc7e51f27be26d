pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Chat.Base
import Ostrel.Chat.Bubbles

// The first few of those who have read up to a message, and how many more have.
Item {
    id: root

    required property BubbleController bubble

    readonly property int shownCount: avatars.count
    readonly property int moreCount: root.bubble.receiptCount - root.shownCount
    readonly property int stackWidth: (root.shownCount - 1) * 11 + 16

    implicitWidth: root.stackWidth + (root.moreCount > 0 ? 4 + Math.ceil(more.width) : 0)
    implicitHeight: 20

    Repeater {
        id: avatars
        model: root.bubble.firstReceipts

        OstrelAvatar {
            id: avatar

            required property int index
            required property receiptView modelData

            x: 11 * avatar.index
            y: 4
            size: 16
            displayName: avatar.modelData.displayName
            seed: avatar.modelData.userId
            source: root.bubble.avatarSource(avatar.modelData.avatar)
            Accessible.role: Accessible.Graphic
            Accessible.name: avatar.displayName

            Rectangle {
                anchors.fill: parent
                radius: 8
                color: "transparent"
                border.color: Theme.background
            }
        }
    }
    OstrelText {
        id: more
        x: root.stackWidth + 4
        y: 12 - Math.round(more.height / 2)
        visible: root.moreCount > 0
        text: `+${root.moreCount}`
        singleLine: true
        textStyle: Theme.labelSmall
    }
}
