import QtQuick
import Ostrel.Core
import Ostrel.Chat.Html
import Ostrel.Chat.Media

// A shared place. The map is only a picture of a pin: showing a real one would tell a third party.
Item {
    id: root

    property alias view: controller.view

    implicitWidth: 260
    implicitHeight: controller.hasCoordinates ? button.y + button.height : place.y + place.height

    LocationCardController {
        id: controller
    }
    Rectangle {
        width: root.width
        height: 84
        radius: 12
        color: Theme.surface3
        border.color: Theme.surface4

        Icon {
            anchors.centerIn: parent
            name: "location_on"
            size: 30
            color: Theme.accent
        }
    }
    OstrelHtml {
        id: place
        y: 92
        source: controller.text
        isPlain: true
        maxWidth: root.width
    }
    PressableScale {
        id: button
        y: place.y + place.height + 8
        visible: controller.hasCoordinates
        leftPadding: 34
        rightPadding: 13
        verticalPadding: 7
        radius: 24
        color: Theme.surface3
        borderColor: Theme.surface4
        text: AttachmentStrings.openInMaps
        contentItem: OstrelText {
            text: button.text
            wrapMode: Text.NoWrap
            textStyle: Theme.labelMedium
            Accessible.ignored: true
        }
        onClicked: controller.openInMaps()

        Icon {
            x: 13
            anchors.verticalCenter: parent.verticalCenter
            name: "map_outlined"
            size: 15
        }
    }
}
