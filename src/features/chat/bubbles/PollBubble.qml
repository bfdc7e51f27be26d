pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Chat.Actions
import Ostrel.Chat.Base
import Ostrel.Chat.Polls

// A poll inside its bubble. Without `actions` it can only be looked at.
Item {
    id: root

    required property messageView view
    property RowActions actions
    property real maxWidth: 320

    implicitWidth: Math.min(320, root.maxWidth)
    implicitHeight: column.height

    PollDisplay {
        id: poll
        view: root.view
    }
    Column {
        id: column
        spacing: 6

        Item {
            width: root.width
            height: question.height + 2

            Icon {
                y: Math.round((question.lineHeight - size) / 2)
                name: "bar_chart"
                size: 18
                color: Theme.accent
            }
            OstrelText {
                id: question
                x: 26
                width: root.width - question.x
                text: poll.question
                maximumLineCount: 40
                font.weight: Font.DemiBold
            }
        }
        Repeater {
            model: poll.options

            PollOptionButton {
                width: root.width
                enabled: poll.isOpen && root.actions !== null
                onClicked: root.actions.vote(root.view, row.selectionOnTap)
            }
        }
        Item {
            width: root.width
            height: Math.max(footer.height, end.height)

            OstrelText {
                id: footer
                anchors.verticalCenter: parent.verticalCenter
                width: root.width - end.width
                text: poll.footer
                textStyle: Theme.labelSmall
                color: root.view.isOwn ? Theme.onOwnBubble(Theme.textSecondary) : Theme.textSecondary
            }
            OstrelLoader {
                id: end
                anchors.right: parent.right
                active: poll.mayEnd && root.actions !== null
                sourceComponent: TextButton {
                    compact: true
                    text: ChatStrings.endPoll
                    onClicked: root.actions.endPoll(root.view)
                }
            }
        }
    }
}
