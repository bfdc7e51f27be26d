pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Call.Ui

// Around every page: the in-call bar above it while a call runs elsewhere than on its screen, and the panel of
// an incoming call over it.
FocusScope {
    id: root

    required property CallOverlayController controller
    default property alias content: page.data
    readonly property CallView call: root.controller.call

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Of no height while nobody controls this desktop.
        ViewHost {
            Layout.fillWidth: true
            view: root.controller.remoteControlBanner
        }
        Rectangle {
            id: bar

            Layout.fillWidth: true
            Layout.preferredHeight: root.controller.showsBar ? 48 : 0
            visible: Layout.preferredHeight > 0
            clip: true
            color: root.call.reconnecting ? Theme.warning : Theme.success

            Behavior on Layout.preferredHeight {
                NumberAnimation {
                    duration: 200 * Theme.motion
                    easing.type: Easing.OutCubic
                }
            }

            // Made only while the bar shows, as most of the time there is no call.
            OstrelLoader {
                anchors.fill: parent
                active: bar.visible
                sourceComponent: Item {
                    Tappable {
                        anchors.fill: parent
                        text: root.controller.barTitle
                        onClicked: root.controller.openCall()
                    }
                    RowLayout {
                        id: barRow

                        anchors.fill: parent
                        anchors.leftMargin: 16
                        anchors.rightMargin: 8
                        spacing: 12

                        Icon {
                            name: root.controller.barIcon
                            size: 20
                            color: Theme.accentText
                        }
                        // Where both do not fit, the status gives way first, and the title keeps a third.
                        OstrelText {
                            id: barTitle

                            Layout.fillWidth: true
                            Layout.minimumWidth: Math.min(barTitle.implicitWidth, barRow.width / 3)
                            singleLine: true
                            text: root.controller.barTitle
                            textStyle: Theme.titleSmall
                            color: Theme.accentText
                        }
                        CallStatusText {
                            id: barStatus

                            Layout.fillWidth: true
                            Layout.maximumWidth: barStatus.implicitWidth
                            horizontalAlignment: Text.AlignRight
                            call: root.call
                            color: Theme.accentText
                        }
                        CallRoundButton {
                            size: 32
                            enabled: root.call.active
                            active: !root.call.micOn
                            iconName: root.call.micOn ? "mic" : "mic_off"
                            text: root.call.micOn ? CallStrings.mute : CallStrings.unmute
                            onClicked: root.controller.toggleMic()
                        }
                        DeafenButton {
                            visible: root.controller.voiceChannel
                            size: 32
                            call: root.call
                            onClicked: root.controller.toggleDeafen()
                        }
                        CallRoundButton {
                            size: 32
                            fixedColor: Theme.danger
                            iconName: "call_end"
                            text: CallStrings.hangUp
                            onClicked: root.controller.hangUp()
                        }
                    }
                }
            }
        }
        FocusScope {
            id: page

            Layout.fillWidth: true
            Layout.fillHeight: true
            focus: true
        }
    }
    OstrelLoader {
        id: incoming

        readonly property bool shown: root.controller.showsIncoming

        width: root.width
        height: root.height
        active: incoming.shown || slide.running
        visible: incoming.active
        enabled: incoming.shown
        // It comes up from one full height below as it fades in, and goes the same way back.
        onShownChanged: {
            if (incoming.shown && !slide.running) {
                incoming.y = root.height;
                incoming.opacity = 0;
            }
            slideY.to = incoming.shown ? 0 : root.height;
            fade.to = incoming.shown ? 1 : 0;
            slide.restart();
        }
        sourceComponent: IncomingCallPanel {
            controller: root.controller
        }

        ParallelAnimation {
            id: slide

            NumberAnimation {
                id: slideY

                target: incoming
                property: "y"
                duration: 320 * Theme.motion
                easing.type: Easing.OutCubic
            }
            NumberAnimation {
                id: fade

                target: incoming
                property: "opacity"
                duration: 320 * Theme.motion
                easing.type: Easing.OutCubic
            }
        }
    }
    ViewHost {
        id: prompt

        anchors.fill: parent
        view: root.controller.remoteControlPrompt
    }
    Connections {
        target: prompt.item

        // The page takes the keys again once the request is answered.
        function onVisibleChanged() {
            if (!prompt.item.visible)
                page.focus = true;
        }
    }
}
