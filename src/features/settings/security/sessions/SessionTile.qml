import QtQuick
import Ostrel.Core
import Ostrel.Settings

SettingsTile {
    id: root

    required property sessionRow row

    iconName: root.row.isCurrent ? "smartphone" : "devices"
    iconColor: root.row.isCurrent ? Theme.success : Theme.accent
    title: root.row.name
    subtitle: root.row.subtitle

    trailing: TrustBadge {
        session: root.row
    }
}
