import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Call.Ui

// The section of the chat preferences for calls.
Item {
    id: root

    required property CallSettingsController controller

    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column

        width: root.width
        spacing: 0

        SettingsSectionHeader {
            title: CallStrings.section
        }
        SettingsGroup {
            SettingsSwitchTile {
                iconName: "videocam_outlined"
                title: CallStrings.cameraForVideo
                subtitle: CallStrings.cameraForVideoSummary
                value: root.controller.cameraOnForVideo
                onChanged: on => root.controller.cameraOnForVideo = on
            }
            SettingsSwitchTile {
                iconName: "equalizer"
                title: CallStrings.noiseSuppression
                subtitle: CallStrings.noiseSuppressionSummary
                value: root.controller.noiseSuppression
                onChanged: on => root.controller.noiseSuppression = on
            }
            SettingsSwitchTile {
                iconName: "surround_sound"
                title: CallStrings.echoCancellation
                subtitle: CallStrings.echoCancellationSummary
                value: root.controller.echoCancellation
                onChanged: on => root.controller.echoCancellation = on
            }
            SettingsSwitchTile {
                iconName: "notifications_active"
                title: CallStrings.ringtone
                subtitle: CallStrings.ringtoneSummary
                value: root.controller.ringtone
                onChanged: on => root.controller.ringtone = on
            }
            SettingsSwitchTile {
                iconName: "volume_up"
                title: CallStrings.voiceSounds
                subtitle: CallStrings.voiceSoundsSummary
                value: root.controller.voiceSounds
                onChanged: on => root.controller.voiceSounds = on
            }
            PushToTalkTile {
                controller: root.controller
            }
            // Only while this device can be controlled, which on this platform it always can.
            SettingsSwitchTile {
                iconName: "mouse"
                title: CallStrings.remoteControlRequests
                subtitle: CallStrings.remoteControlRequestsSummary
                value: root.controller.remoteControl
                onChanged: on => root.controller.remoteControl = on
            }
        }
    }
}
