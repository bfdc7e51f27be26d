import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Ostrel.Core

// React to `moved`, and give it an `Accessible.name`.
T.Slider {
    id: root

    property color tone: Theme.accent
    // The part of the track beyond the knob.
    property color trackTone: Theme.surface3

    implicitWidth: 200
    implicitHeight: 36
    opacity: root.enabled ? 1 : 0.4
    snapMode: T.Slider.SnapAlways
    hoverEnabled: true
    Layout.fillWidth: true

    background: Rectangle {
        x: root.leftPadding + knob.width / 2
        y: (root.height - height) / 2
        width: root.availableWidth - knob.width
        height: 4
        radius: 2
        color: root.trackTone

        Rectangle {
            width: root.visualPosition * parent.width
            height: parent.height
            radius: 2
            color: root.tone
        }
    }
    handle: Rectangle {
        id: knob
        x: root.leftPadding + root.visualPosition * (root.availableWidth - knob.width)
        y: (root.height - knob.height) / 2
        width: 18
        height: 18
        radius: 9
        color: root.tone

        Rectangle {
            anchors.fill: parent
            anchors.margins: -7
            visible: root.hovered || root.pressed
            radius: width / 2
            color: Qt.alpha(root.tone, 0.16)
        }
        FocusRing {
            anchors.margins: -5
            visible: root.visualFocus
        }
    }
}
