import QtQuick
import Ostrel.Core
import Ostrel.RoomDetails
import Ostrel.People

// A row of a card on the details pages, from what its controller worked out.
SettingsTile {
    id: root

    required property detailsRow row

    iconName: root.row.icon
    iconColor: root.row.subdued ? Theme.textSecondary : Theme.accent
    title: root.row.title
    subtitle: root.row.subtitle
    interactive: root.row.tappable
    showChevron: root.row.chevron
    value: root.row.value
    // The card's dividers start where the text starts, so every row keeps its icon.
    iconGivesWay: false

    trailing: InfoChip {
        visible: root.row.chip !== ""
        text: root.row.chip
    }
}
