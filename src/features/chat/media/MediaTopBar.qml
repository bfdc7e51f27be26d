import QtQuick
import Ostrel.Core

// The bar over a picture or a video that fills the window, white whatever the theme.
Rectangle {
    id: root

    property alias title: heading.text
    property alias saver: save.saver

    signal backClicked

    height: 60
    // Keeps the bar legible on a bright picture.
    gradient: Gradient {
        GradientStop {
            position: 0
            color: Qt.alpha("black", 0.45)
        }
        GradientStop {
            position: 1
            color: "transparent"
        }
    }

    IconButton {
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        iconName: "arrow_back"
        iconColor: "white"
        inkColor: "white"
        text: CommonStrings.back
        onClicked: root.backClicked()
    }
    OstrelText {
        id: heading
        x: 56
        width: save.x - 64
        anchors.verticalCenter: parent.verticalCenter
        singleLine: true
        textStyle: Theme.titleSmall
        color: "white"
        Accessible.role: Accessible.Heading
    }
    SaveMediaButton {
        id: save
        x: root.width - save.width - 12
        anchors.verticalCenter: parent.verticalCenter
    }
}
