pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Insights

// The page "Insights": how much the user writes, when, and with whom.
SettingsPageScaffold {
    id: root

    required property InsightsController controller

    title: InsightsStrings.title

    SettingsNote {
        iconName: "privacy_tip_outlined"
        text: InsightsStrings.privacyNote
    }
    SettingsGroup {
        SettingsSwitchTile {
            iconName: "insights"
            title: InsightsStrings.enable
            subtitle: InsightsStrings.enableHint
            value: root.controller.aktiv
            onChanged: on => root.controller.setAktiv(on)
        }
    }
    EmptyState {
        visible: !root.controller.aktiv
        iconName: "bar_chart"
        title: InsightsStrings.noInsights
        message: InsightsStrings.noInsightsHint

        FilledButton {
            compact: true
            text: InsightsStrings.turnOn
            onClicked: root.controller.setAktiv(true)
        }
    }
    InlineSpinner {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 32
        visible: root.controller.aktiv && root.controller.laedt
        size: 28
    }
    ErrorBanner {
        Layout.fillWidth: true
        visible: root.controller.aktiv && root.controller.fehler !== ""
        message: root.controller.fehler
        horizontalMargin: 0
        retryable: true
        onRetried: root.controller.berechnen()
    }
    ColumnLayout {
        Layout.fillWidth: true
        visible: root.controller.aktiv && root.controller.hatDaten
        spacing: 0

        TextButton {
            Layout.alignment: Qt.AlignRight
            text: InsightsStrings.refresh
            iconName: "refresh"
            busy: root.controller.laedt
            enabled: !root.controller.laedt
            onClicked: root.controller.berechnen()
        }
        SettingsSectionHeader {
            title: InsightsStrings.overview
        }
        Card {
            Layout.fillWidth: true
            spacing: 12

            OstrelText {
                Layout.fillWidth: true
                text: root.controller.gesamt
                textStyle: Theme.titleMedium
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 12
                radius: 6
                color: Theme.surface3
                clip: true

                Rectangle {
                    visible: root.controller.hatAnteil
                    width: parent.width * root.controller.eigenerAnteil
                    height: parent.height
                    color: Theme.accent
                }
                Rectangle {
                    visible: root.controller.hatAnteil
                    x: parent.width * root.controller.eigenerAnteil
                    width: parent.width - x
                    height: parent.height
                    color: Theme.success
                }
            }
            Flow {
                Layout.fillWidth: true
                spacing: 16

                LegendEntry {
                    tone: Theme.accent
                    text: root.controller.eigene
                }
                LegendEntry {
                    tone: Theme.success
                    text: root.controller.andere
                }
            }
        }
        SettingsSectionHeader {
            title: InsightsStrings.activityTrend
        }
        Card {
            Layout.fillWidth: true

            RowLayout {
                Layout.fillWidth: true
                spacing: 12

                Icon {
                    name: root.controller.trendRichtung > 0 ? "trending_up" : root.controller.trendRichtung < 0 ? "trending_down" : "trending_flat"
                    color: root.controller.trendRichtung > 0 ? Theme.success : root.controller.trendRichtung < 0 ? Theme.danger : Theme.textSecondary
                    size: 28
                }
                Column {
                    Layout.fillWidth: true
                    spacing: 2

                    OstrelText {
                        width: parent.width
                        text: InsightsStrings.allChats
                        textStyle: Theme.titleSmall
                    }
                    OstrelText {
                        width: parent.width
                        text: root.controller.trendZeile
                        textStyle: Theme.bodyMedium
                        color: Theme.textSecondary
                    }
                }
                OstrelText {
                    visible: root.controller.trendProzent !== ""
                    text: root.controller.trendProzent
                    textStyle: Theme.titleMedium
                }
            }
        }
        SettingsSectionHeader {
            title: InsightsStrings.byWeekday
        }
        Card {
            Layout.fillWidth: true
            spacing: 10

            Repeater {
                model: root.controller.wochentage

                InsightsBar {
                    Layout.fillWidth: true
                }
            }
        }
        SettingsSectionHeader {
            title: InsightsStrings.byTimeOfDay
        }
        Card {
            Layout.fillWidth: true
            spacing: 10

            Repeater {
                model: root.controller.tageszeiten

                InsightsBar {
                    Layout.fillWidth: true
                    tone: Theme.success
                }
            }
        }
        SettingsSectionHeader {
            title: InsightsStrings.mostActiveChats
        }
        Card {
            Layout.fillWidth: true
            spacing: 10

            OstrelText {
                visible: !root.controller.hatRaeume
                text: InsightsStrings.noData
                color: Theme.textMuted
            }
            Repeater {
                model: root.controller.raeume

                InsightsBar {
                    Layout.fillWidth: true
                    labelWidth: 140
                }
            }
        }
        FrageFeld {
            Layout.fillWidth: true
            Layout.topMargin: 24
            controller: root.controller.frage
        }
    }
}
