pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core

// An emoji that pops up in a ring of sparks, rises, fades and is gone.
Item {
    id: root

    required property point centre
    required property string emoji
    property real spread: 0
    readonly property list<color> colours: [Theme.accent, "#7DB3FF", "#6EE7C8", "#C4A7FF", "#FF9BB0"]

    x: root.centre.x
    y: root.centre.y

    Repeater {
        model: 8

        Rectangle {
            id: spark

            required property int index
            readonly property real distance: 22 + 40 * (1 - Math.pow(1 - root.spread, 3))

            x: spark.distance * Math.sin(spark.index * Math.PI / 4) - spark.radius
            y: -spark.distance * Math.cos(spark.index * Math.PI / 4) - spark.radius
            width: 2 * spark.radius
            height: 2 * spark.radius
            radius: (spark.index % 2 === 0 ? 4 : 2.6) * (1 - 0.7 * root.spread)
            color: root.colours[spark.index % root.colours.length]
            opacity: 1 - root.spread
        }
    }
    OstrelText {
        id: glyph
        anchors.centerIn: parent
        text: root.emoji
        font.pixelSize: 44
        scale: 0
        Accessible.ignored: true
    }
    ParallelAnimation {
        running: true
        onFinished: root.destroy()

        NumberAnimation {
            target: root
            property: "spread"
            to: 1
            duration: 352
        }
        NumberAnimation {
            target: glyph
            property: "anchors.verticalCenterOffset"
            to: -18
            duration: 640
            easing.type: Easing.InQuad
        }
        SequentialAnimation {
            NumberAnimation {
                target: glyph
                property: "scale"
                to: 1.35
                duration: 192
                easing.type: Easing.OutCubic
            }
            NumberAnimation {
                target: glyph
                property: "scale"
                to: 1
                duration: 160
                easing.type: Easing.InOutQuad
            }
            PauseAnimation {
                duration: 32
            }
            NumberAnimation {
                target: glyph
                property: "opacity"
                to: 0
                duration: 256
            }
        }
    }
}
