pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Chat.Composer

// The tabs of the emoji pane: the recent ones, then each category.
Item {
    id: root

    property int current: 0
    readonly property list<string> icons: ["schedule", "sentiment_satisfied_alt", "pets", "fastfood", "directions_run", "location_city", "lightbulb", "emoji_symbols", "flag"]
    readonly property list<string> names: [EmojiStrings.recent, EmojiStrings.smileys, EmojiStrings.animals, EmojiStrings.food, EmojiStrings.activities, EmojiStrings.travel, EmojiStrings.objects, EmojiStrings.symbols, EmojiStrings.flags]
    readonly property real tabWidth: root.width / root.icons.length

    signal picked(int tab)

    implicitHeight: 46

    Repeater {
        model: root.icons.length

        IconButton {
            id: tab

            required property int index

            x: tab.index * root.tabWidth
            width: root.tabWidth
            height: root.height - 2
            radius: 12
            iconName: root.icons[tab.index]
            iconColor: tab.index === root.current ? Theme.accent : Theme.textMuted
            text: root.names[tab.index]
            Accessible.role: Accessible.PageTab
            Accessible.selected: tab.index === root.current
            onClicked: root.picked(tab.index)
        }
    }
    Divider {
        anchors.bottom: parent.bottom
        width: root.width
    }
    Rectangle {
        id: indicator

        property real position: root.current

        anchors.bottom: parent.bottom
        x: indicator.position * root.tabWidth
        width: root.tabWidth
        height: 2
        color: Theme.accent

        Behavior on position {
            NumberAnimation {
                duration: 300 * Theme.motion
                easing.type: Easing.OutCubic
            }
        }
    }
}
