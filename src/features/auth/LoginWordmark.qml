pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Ostrel.Core

// The product's mark above its name.
ColumnLayout {
    spacing: 20
    Layout.alignment: Qt.AlignHCenter
    Layout.fillWidth: false

    Item {
        implicitWidth: 64
        implicitHeight: 64
        Layout.alignment: Qt.AlignHCenter

        // The glow is a stack of faint discs, since nothing may need a shader.
        Repeater {
            model: 16

            Rectangle {
                required property int index

                anchors.centerIn: parent
                width: 66 + 2 * index
                height: width
                radius: width / 2
                color: "#D6409F"
                opacity: 0.024 * (1 - index / 16)
            }
        }
        BrandMark {
            size: 64
        }
    }
    OstrelText {
        Layout.alignment: Qt.AlignHCenter
        text: "Ostrel"
        textStyle: Theme.displayLarge
    }
}
