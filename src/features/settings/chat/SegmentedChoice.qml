pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Settings

// All options of a choice side by side, or one below the other where their labels would not fit, with an
// optional label above and the present option's description below.
Item {
    id: root

    required property PreferenceChoice choice
    property string label

    implicitHeight: frame.y + frame.height + (description.text ? 12 + description.height : 0)
    Layout.fillWidth: true

    OstrelText {
        id: caption
        width: root.width
        visible: root.label !== ""
        text: root.label
        textStyle: Theme.labelSmall
        color: Theme.textSecondary
    }
    Rectangle {
        id: frame

        readonly property real inset: 4
        readonly property real innerWidth: frame.width - 2 * frame.inset
        readonly property real segmentHeight: Math.max(36, Math.round(Theme.labelLarge.size * 1.35) + 8)
        readonly property real widestSegment: {
            let widest = 0;
            for (let i = 0; i < frame.children.length; ++i)
                widest = Math.max(widest, frame.children[i].implicitWidth);
            return widest;
        }
        readonly property bool isStacked: frame.widestSegment * segments.count > frame.innerWidth

        y: root.label ? caption.height + 8 : 0
        width: root.width
        height: (frame.isStacked ? segments.count : 1) * frame.segmentHeight + 2 * frame.inset
        radius: frame.segmentHeight / 2 + frame.inset
        color: "transparent"
        border.color: Theme.surface4

        Repeater {
            id: segments
            model: root.choice.options

            Chip {
                id: segment

                required property choiceOption modelData
                required property int index

                x: frame.inset + (frame.isStacked ? 0 : segment.index * segment.width)
                y: frame.inset + (frame.isStacked ? segment.index * segment.height : 0)
                width: frame.innerWidth / (frame.isStacked ? 1 : Math.max(1, segments.count))
                height: frame.segmentHeight
                text: segment.modelData.label
                iconName: segment.modelData.icon
                selected: segment.index === root.choice.currentIndex
                color: segment.selected ? Theme.accentTint : "transparent"
                borderColor: "transparent"
                onClicked: root.choice.choose(segment.index)
            }
        }
    }
    OstrelText {
        id: description
        y: frame.y + frame.height + 12
        width: root.width
        visible: description.text !== ""
        text: root.choice.current.description
        textStyle: Theme.bodyMedium
    }
}
