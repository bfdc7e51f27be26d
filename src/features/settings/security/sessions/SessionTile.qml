import QtQuick
import Ostrel.Core
import Ostrel.Settings

SettingsTile {
    id: root

    required property sessionRow row
    // A narrow row puts the badge under the words, so that every row of the card keeps its icon in line.
    readonly property bool badgeFits: root.width === 0 || endBadge.implicitWidth < root.width / 3

    iconName: root.row.isCurrent ? "smartphone" : "devices"
    iconColor: root.row.isCurrent ? Theme.success : Theme.accent
    title: root.row.name
    subtitle: root.row.subtitle

    trailing: TrustBadge {
        id: endBadge
        visible: root.badgeFits
        session: root.row
    }
    below: TrustBadge {
        visible: !root.badgeFits
        session: root.row
    }
}
