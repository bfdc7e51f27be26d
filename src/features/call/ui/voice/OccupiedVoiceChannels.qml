pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Call.Ui

// Under a space: its voice channels that somebody is in, and who; a tap joins one.
ColumnLayout {
    id: root

    required property OccupiedVoiceChannelsController controller

    spacing: 0

    Repeater {
        model: root.controller.rows

        delegate: Tappable {
            id: channel

            required property occupiedChannelRow modelData

            Layout.fillWidth: true
            text: channel.modelData.name
            verticalPadding: 6
            onClicked: root.controller.join(channel.modelData.id)

            contentItem: Column {
                spacing: 4

                Row {
                    spacing: 6

                    VoiceChannelIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        size: 14
                        color: Theme.success
                    }
                    OstrelText {
                        id: name

                        width: Math.min(name.implicitWidth, channel.width - 20)
                        singleLine: true
                        text: channel.modelData.name
                        textStyle: Theme.bodyMedium
                    }
                }
                ViewHost {
                    width: channel.width
                    view: channel.modelData.members
                }
            }
        }
    }
}
