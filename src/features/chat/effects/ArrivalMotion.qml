import QtQuick
import Ostrel.Core

// Lets its children glide into place from below: a sent message from further down than a received one.
Item {
    id: root

    property bool alignRight: false
    property bool isSent: false
    // What is left of the way, from 1 to 0.
    property real remaining: 0

    function play(isSent: bool): void {
        root.isSent = isSent;
        if (!Theme.reduceMotion)
            glide.restart();
    }
    function rest(): void {
        glide.stop();
        root.remaining = 0;
    }

    y: root.remaining * (root.isSent ? 28 : 10)
    opacity: 1 - root.remaining * (root.isSent ? 0.6 : 1)
    scale: 1 - root.remaining * (root.isSent ? 0.12 : 0.03)
    transformOrigin: root.alignRight ? Item.BottomRight : Item.BottomLeft

    NumberAnimation {
        id: glide
        target: root
        property: "remaining"
        from: 1
        to: 0
        duration: root.isSent ? 260 : 200
        easing.type: Easing.OutCubic
    }
}
