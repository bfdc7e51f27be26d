import QtQuick
import Ostrel.Core

// A settings row that shows a value and copies it on a tap.
SettingsTile {
    id: root

    property string value

    signal copied

    subtitle: root.value
    trailing: Icon {
        name: "content_copy"
        size: 18
        color: Theme.textMuted
    }
    onClicked: root.copied()
}
