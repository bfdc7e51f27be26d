import QtQuick
import Ostrel.Core

// The box of a text field with its floating label, and below it the error or help and the counter.
Item {
    id: root

    property bool focused: false
    property bool isEmpty: true
    property string label
    property string placeholderText
    property string errorText
    // At most this many lines of the error, where a long one must not push the form apart; 0 for all.
    property int errorLines: 0
    property string helperText
    property string counterText
    property real textInset: 16
    property real endInset: 16
    property real firstLineCentre: box.height / 2
    property alias radius: box.radius
    property alias color: box.color

    readonly property real headroom: root.label ? 8 : 0
    readonly property real footerHeight: footer.text || root.counterText ? footer.implicitHeight + 6 : 0
    readonly property bool labelFloats: root.focused || !root.isEmpty

    Rectangle {
        id: box
        y: root.headroom
        width: root.width
        height: root.height - root.headroom - root.footerHeight
        radius: Math.min(24, box.height / 2)
        color: Theme.surface2
        border.width: root.focused ? 1.6 : 1
        border.color: root.errorText ? Theme.danger : root.focused ? Theme.accent : Theme.surface4

        OstrelText {
            x: root.textInset
            y: root.firstLineCentre - height / 2
            width: box.width - root.textInset - root.endInset
            visible: root.isEmpty
            text: root.label && !root.labelFloats ? root.label : root.placeholderText
            singleLine: true
            textStyle: root.label && !root.labelFloats ? Theme.bodyMedium : Theme.bodyLarge
            color: root.label && !root.labelFloats ? Theme.textSecondary : Theme.textMuted
            Accessible.ignored: true
        }
        Rectangle {
            x: floating.x - 4
            width: floating.width + 8
            height: 2
            visible: floating.visible
            color: box.color
        }
        OstrelText {
            id: floating
            x: 24
            y: -floating.height / 2
            width: Math.min(Math.ceil(floating.implicitWidth), box.width - 48)
            visible: root.label !== "" && root.labelFloats
            text: root.label
            singleLine: true
            textStyle: Theme.labelLarge
            font.pixelSize: Theme.labelSmall.pixelSize
            color: root.errorText ? Theme.danger : Theme.accent
            Accessible.ignored: true
        }
    }
    OstrelText {
        id: footer
        x: 16
        y: box.y + box.height + 6
        width: root.width - 32 - (root.counterText ? counter.width + 8 : 0)
        text: root.errorText || root.helperText
        maximumLineCount: root.errorText && root.errorLines > 0 ? root.errorLines : undefined
        textStyle: root.errorText ? Theme.labelMedium : Theme.bodySmall
        color: root.errorText ? Theme.danger : Theme.textMuted
    }
    OstrelText {
        id: counter
        x: root.width - 16 - counter.width
        y: footer.y
        text: root.counterText
        textStyle: Theme.bodySmall
    }
}
