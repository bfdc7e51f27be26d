import QtQuick
import Ostrel.Core

// Swells for a moment when `value` changes and `shouldBump(before, after)` agrees.
Item {
    id: root

    property var value
    property var shouldBump: (before, after) => true
    property real peak: 1.22
    // Off while a reused row takes on another item's value.
    property bool animated: true
    property var previousValue

    implicitWidth: root.childrenRect.width
    implicitHeight: root.childrenRect.height

    onValueChanged: {
        const before = root.previousValue;
        root.previousValue = root.value;
        if (before !== undefined && before !== root.value && root.animated && !Theme.reduceMotion && root.shouldBump(before, root.value))
            bump.restart();
    }
    Component.onCompleted: root.previousValue = root.value

    SequentialAnimation {
        id: bump

        NumberAnimation {
            target: root
            property: "scale"
            from: 1
            to: root.peak
            duration: 70
            easing.type: Easing.OutQuad
        }
        NumberAnimation {
            target: root
            property: "scale"
            to: 1
            duration: 130
            easing.type: Easing.OutBack
        }
    }
}
