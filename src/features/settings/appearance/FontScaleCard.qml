import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Settings

// While the thumb is held only the sample follows it; `changed` comes once, when it is let go.
Card {
    id: root

    property real value: 1
    readonly property int percent: Math.round(slider.value)

    signal changed(real scale)

    spacing: 12

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: sample.implicitHeight + 24
        radius: 18
        color: Theme.otherBubble

        OstrelText {
            id: sample
            x: 14
            y: 12
            width: parent.width - 28
            text: AppearanceStrings.sample
            font.pixelSize: Math.round(Theme.bodyLarge.size / root.value * root.percent / 100)
        }
    }
    RowLayout {
        spacing: 8

        OstrelText {
            text: "A"
            textStyle: Theme.bodySmall
            Accessible.ignored: true
        }
        OstrelSlider {
            id: slider
            from: 85
            to: 135
            stepSize: 5
            value: Math.round(100 * root.value)
            Accessible.name: AppearanceStrings.textSize
            onMoved: if (!slider.pressed) root.changed(root.percent / 100)
            onPressedChanged: if (!slider.pressed) root.changed(root.percent / 100)
        }
        OstrelText {
            text: "A"
            textStyle: Theme.titleMedium
            Accessible.ignored: true
        }
        OstrelText {
            Layout.preferredWidth: 44 * Math.max(1, Theme.fontScale)
            horizontalAlignment: Text.AlignRight
            text: AppearanceStrings.percent(root.percent)
            singleLine: true
            textStyle: Theme.labelMedium
        }
    }
}
