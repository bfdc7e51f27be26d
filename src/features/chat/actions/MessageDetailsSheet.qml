pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Chat.Actions

// Facts, people and versions of a message. A list, since a large room has thousands who have not read it.
OstrelListView {
    id: root

    required property DetailSheetController controller

    // The height of the rows that exist so far lets the sheet grow until the list ends or the window does.
    implicitHeight: Math.max(1, root.contentHeight)
    focus: true
    reuseItems: false
    model: root.controller.count

    delegate: OstrelLoader {
        id: slot

        required property int index
        readonly property detailRow row: root.controller.rowAt(slot.index)

        width: root.width
        sourceComponent: switch (slot.row.kind) {
        case Detail.Kind.fact:
            return fact;
        case Detail.Kind.person:
            return person;
        case Detail.Kind.version:
            return version;
        case Detail.Kind.divider:
            return divider;
        default:
            return line;
        }

        Component {
            id: line

            OstrelText {
                readonly property bool isSection: slot.row.kind === Detail.Kind.section
                readonly property bool isNote: slot.row.kind === Detail.Kind.note

                leftPadding: 20
                rightPadding: 20
                topPadding: isSection ? 16 : 8
                bottomPadding: isNote ? 8 : 4
                text: slot.row.text
                textStyle: isSection ? Theme.labelSmall : isNote ? Theme.bodyMedium : Theme.titleMedium
                font.weight: isSection ? Font.Bold : textStyle.weight
                font.letterSpacing: isSection ? 0.8 : 0
                font.capitalization: isSection ? Font.AllUppercase : Font.MixedCase
            }
        }
        Component {
            id: fact

            DetailFactRow {
                row: slot.row
            }
        }
        Component {
            id: person

            DetailPersonRow {
                row: slot.row
            }
        }
        Component {
            id: version

            Item {
                implicitHeight: versionText.y + versionText.height + 8

                OstrelText {
                    id: heading
                    x: 20
                    y: 8
                    width: slot.width - 40
                    text: slot.row.label
                    textStyle: Theme.labelSmall
                    font.weight: Font.DemiBold
                    color: slot.row.isCurrent ? Theme.accent : Theme.textMuted
                }
                SelectableText {
                    id: versionText
                    x: 20
                    y: heading.y + heading.height + 2
                    width: heading.width
                    text: slot.row.text
                    textStyle: Theme.bodyMedium
                }
            }
        }
        Component {
            id: divider

            Item {
                implicitHeight: 4

                Divider {
                    y: 2
                    width: slot.width
                }
            }
        }
    }
}
