import QtQuick
import Ostrel.Core
import Ostrel.RoomDetails
import Ostrel.People

// A row of a card on the details pages, from what its controller worked out.
SectionRow {
    id: root

    required property detailsRow row

    iconName: root.row.icon
    tint: root.row.subdued ? Theme.textSecondary : Theme.accent
    title: root.row.title
    subtitle: root.valueBelow ? root.row.value : root.row.subtitle
    interactive: root.row.tappable
    showChevron: root.row.chevron
    value: root.valueBelow ? "" : root.row.value

    // Where a row is too narrow for its title beside its value, as "Benachrichtigungen" is in a narrow
    // window, the value stands under the title rather than break the title inside a word.
    readonly property bool valueBelow: root.row.value !== "" && root.row.subtitle === "" && root.width > 0
                                       && titleMetrics.advanceWidth + valueMetrics.advanceWidth + 140 > root.width

    TextMetrics {
        id: titleMetrics

        font.family: Theme.fontFamily
        font.pixelSize: Theme.titleSmall.pixelSize
        font.weight: Theme.titleSmall.weight
        text: root.row.title
    }
    TextMetrics {
        id: valueMetrics

        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodyMedium.pixelSize
        text: root.row.value
    }

    trailing: InfoChip {
        visible: root.row.chip !== ""
        text: root.row.chip
    }
}
