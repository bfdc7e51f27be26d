pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.RoomDetails

// A room's or person's picture over the whole window, with the pictures used before beneath it.
Rectangle {
    id: root

    required property AvatarViewerController controller

    color: "black"
    focus: true
    Keys.onEscapePressed: root.controller.close()

    Item {
        id: stage
        anchors.top: bar.bottom
        anchors.bottom: strip.top
        width: root.width
        clip: true

        // Keyed by the shown picture, so that another one starts unzoomed.
        Repeater {
            model: [root.controller.shown]

            Item {
                id: zoom

                property real factor: 1

                width: stage.width
                height: stage.height

                Item {
                    id: canvas
                    width: zoom.width
                    height: zoom.height
                    scale: zoom.factor

                    OstrelAvatar {
                        anchors.centerIn: parent
                        visible: picture.status !== Image.Ready
                        size: Math.min(320, parent.width, parent.height)
                        displayName: root.controller.name
                        seed: root.controller.seed
                        source: root.controller.placeholder
                        fullResolution: true
                    }
                    Image {
                        id: picture
                        anchors.fill: parent
                        anchors.margins: 16
                        source: root.controller.picture
                        fillMode: Image.PreserveAspectFit
                        asynchronous: true
                        Accessible.role: Accessible.Graphic
                        Accessible.name: root.controller.title
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.LeftButton | Qt.RightButton
                    drag.target: zoom.factor > 1 ? canvas : null
                    onClicked: mouse => {
                        if (mouse.button === Qt.RightButton)
                            root.controller.save();
                    }
                    onWheel: wheel => {
                        zoom.factor = Math.max(1, Math.min(5, zoom.factor * Math.exp(wheel.angleDelta.y / 600)));
                        if (zoom.factor === 1) {
                            canvas.x = 0;
                            canvas.y = 0;
                        }
                    }
                }
                PinchHandler {
                    target: canvas
                    minimumScale: 1
                    maximumScale: 5
                    onActiveChanged: if (!active) zoom.factor = canvas.scale
                }
            }
        }
    }

    Item {
        id: bar
        width: root.width
        height: 60

        IconButton {
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            iconName: "arrow_back"
            iconColor: "white"
            inkColor: "white"
            text: CommonStrings.back
            onClicked: root.controller.close()
        }
        OstrelText {
            x: 56
            width: parent.width - 120
            anchors.verticalCenter: parent.verticalCenter
            text: root.controller.title
            singleLine: true
            textStyle: Theme.titleSmall
            color: "white"
            Accessible.role: Accessible.Heading
        }
        IconButton {
            x: parent.width - width - 12
            anchors.verticalCenter: parent.verticalCenter
            visible: root.controller.shown !== ""
            enabled: !root.controller.saving
            iconName: root.controller.saving ? "" : "download"
            iconColor: "white"
            inkColor: "white"
            text: RoomDetailsStrings.savePicture
            onClicked: root.controller.save()

            InlineSpinner {
                anchors.centerIn: parent
                visible: root.controller.saving
                size: 18
                color: "white"
            }
        }
    }

    ColumnLayout {
        id: strip
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        width: root.width
        spacing: 8

        RowLayout {
            Layout.leftMargin: 16
            spacing: 8

            OstrelText {
                text: RoomDetailsStrings.pictureHistory
                textStyle: Theme.titleSmall
                color: "white"
                Accessible.role: Accessible.Heading
            }
            InlineSpinner {
                visible: root.controller.historyLoading
                size: 12
                color: "white"
            }
        }
        OstrelText {
            Layout.leftMargin: 16
            visible: root.controller.noEarlierPictures
            text: RoomDetailsStrings.noEarlierPictures
            color: Qt.alpha("white", 0.7)
        }
        ListView {
            id: tiles

            // A day's label may be wider than its tile: "30. Sept. 2026" takes the gap to the next tile too.
            readonly property int labelWidth: 76 + tiles.spacing

            Layout.fillWidth: true
            Layout.leftMargin: 12 - tiles.leftMargin
            implicitHeight: 92
            visible: !root.controller.noEarlierPictures
            orientation: ListView.Horizontal
            spacing: 12
            leftMargin: tiles.spacing / 2
            rightMargin: tiles.spacing / 2
            clip: true
            model: root.controller.tiles

            delegate: Tappable {
                id: tile

                required property avatarTile modelData
                readonly property bool selected: tile.modelData.url === root.controller.shown

                width: 76
                height: 92
                radius: 12
                inkColor: "white"
                text: tile.modelData.label
                Accessible.selected: tile.selected
                onClicked: root.controller.show(tile.modelData.url)

                contentItem: Item {
                    Rectangle {
                        id: ring
                        x: (tile.width - ring.width) / 2
                        width: 60
                        height: 60
                        radius: 30
                        color: "transparent"
                        border.width: 2
                        border.color: tile.selected ? Theme.accent : "transparent"

                        OstrelAvatar {
                            anchors.centerIn: parent
                            size: 56
                            displayName: root.controller.name
                            seed: root.controller.seed
                            source: tile.modelData.source
                        }
                    }
                    OstrelText {
                        x: (tile.width - tiles.labelWidth) / 2
                        y: ring.height + 6
                        width: tiles.labelWidth
                        horizontalAlignment: Text.AlignHCenter
                        text: tile.modelData.label
                        textStyle: Theme.labelSmall
                        singleLine: true
                        elide: Text.ElideRight
                        color: Qt.alpha("white", tile.selected ? 1 : 0.7)
                        Accessible.ignored: true
                    }
                }
            }
        }
    }
}
