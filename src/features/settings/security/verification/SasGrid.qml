pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Settings

// The emoji to compare, in centred lines, or the numbers where there are none.
Column {
    id: root

    required property VerificationSheetController controller
    readonly property int cellWidth: 76
    // Four and three, where they fit: easier to compare than a full line with a straggler.
    readonly property int cellsPerLine: Math.max(1, Math.min(4, Math.floor((root.width + root.spacing) / (root.cellWidth + root.spacing))))

    spacing: 12
    Layout.fillWidth: true

    Repeater {
        model: Math.ceil(root.controller.emoji.length / root.cellsPerLine)

        Row {
            id: line

            required property int index

            x: Math.round((root.width - line.width) / 2)
            spacing: root.spacing

            Repeater {
                model: Array.from(root.controller.emoji).slice(line.index * root.cellsPerLine, (line.index + 1) * root.cellsPerLine)

                Column {
                    id: cell

                    required property sasEmoji modelData

                    OstrelText {
                        width: root.cellWidth
                        horizontalAlignment: Text.AlignHCenter
                        text: cell.modelData.symbol
                        font.pixelSize: 34
                        lineHeight: 41
                    }
                    OstrelText {
                        width: root.cellWidth
                        horizontalAlignment: Text.AlignHCenter
                        text: cell.modelData.name
                        textStyle: Theme.labelSmall
                        singleLine: true
                    }
                }
            }
        }
    }
    OstrelText {
        width: root.width
        visible: root.controller.emoji.length === 0
        horizontalAlignment: Text.AlignHCenter
        text: root.controller.numbers
        textStyle: Theme.displaySmall
    }
}
