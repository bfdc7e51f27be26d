import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Settings

SettingsPageScaffold {
    id: root

    required property AboutController controller

    title: AboutStrings.title

    Card {
        padding: 24

        Item {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 72
            implicitHeight: 72

            Rectangle {
                anchors.fill: parent
                radius: 36
                rotation: -45
                antialiasing: true
                gradient: Gradient {
                    GradientStop {
                        position: 0
                        color: Theme.accent
                    }
                    GradientStop {
                        position: 1
                        color: Theme.over(Theme.accent, 0.5, Theme.surface3)
                    }
                }
            }
            Icon {
                anchors.centerIn: parent
                name: "auto_awesome"
                size: 34
                color: Theme.accentText
            }
        }
        OstrelText {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 12
            text: AboutStrings.applicationName
            textStyle: Theme.headlineSmall
        }
        OstrelText {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 4
            text: root.controller.version
            textStyle: Theme.bodyMedium
        }
        OstrelText {
            Layout.fillWidth: true
            Layout.topMargin: 8
            horizontalAlignment: Text.AlignHCenter
            text: AboutStrings.tagline
            textStyle: Theme.bodyMedium
        }
    }

    AboutUpdatesSection {
        controller: root.controller.updates
    }

    SettingsSectionHeader {
        title: AboutStrings.homeserver
    }
    SettingsGroup {
        SettingsTile {
            iconName: "dns_outlined"
            title: root.controller.homeserver
            subtitle: root.controller.homeserverVersions
            interactive: false
        }
    }

    SettingsSectionHeader {
        visible: root.controller.hasLog
        title: AboutStrings.diagnostics
    }
    SettingsGroup {
        visible: root.controller.hasLog

        SettingsTile {
            iconName: "receipt_long"
            title: AboutStrings.showLog
            subtitle: AboutStrings.showLogSummary
            showChevron: true
            onClicked: root.controller.showLog()
        }
    }

    SettingsSectionHeader {
        title: AboutStrings.legal
    }
    SettingsRowGroup {
        model: root.controller.legalRows
        onOpened: id => root.controller.openLegalRow(id)
    }
}
