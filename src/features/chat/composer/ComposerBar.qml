pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Chat.Base
import Ostrel.Chat.Composer
import Ostrel.Chat.Voice

// The rounded bar with the message field and its buttons. Enter and the Send button both reach its owner as the
// field's `submitted`.
FocusScope {
    id: root

    required property ComposerField field
    required property VoiceSession voice
    property alias hint: editor.hint
    property alias codeMode: editor.codeMode
    property alias dictationButton: dictation.view
    property bool canAttach: false
    property bool canToggleCode: false
    property bool canSuggest: false
    property bool canSend: true
    property bool dictationIdle: true

    // The code and suggest buttons, in this order, stand in the bar as far as they fit and else in its menu.
    readonly property bool offersCode: root.canToggleCode && (root.field.hasText || root.codeMode)
    readonly property int looseCount: Number(root.offersCode) + Number(root.canSuggest)
    readonly property int fittingCount: ComposerExtras.fitting(root.width, root.looseCount)
    readonly property bool recording: root.voice.recording

    signal attachRequested
    signal pickerRequested
    signal codeToggled
    signal suggestRequested
    signal scheduleRequested

    implicitHeight: panel.height + 12
    // Enter sends a running recording, and the field gets the focus back after it.
    onRecordingChanged: (root.recording ? mic : editor).focus = true

    Rectangle {
        id: panel
        x: 16
        width: root.width - 32
        height: row.implicitHeight + 2
        radius: 24
        color: Theme.surface1
        border.color: Theme.surface4

        RowLayout {
            id: row
            x: 4
            y: 1
            width: panel.width - 8
            spacing: 0

            VoiceRecordStrip {
                Layout.fillWidth: true
                visible: !root.voice.idle
                session: root.voice
            }
            ComposerCircleButton {
                Layout.alignment: Qt.AlignBottom
                visible: root.voice.idle
                iconName: "add"
                text: ComposerStrings.attach
                enabled: root.canAttach
                onClicked: root.attachRequested()
            }
            ComposerEditor {
                id: editor
                Layout.fillWidth: true
                visible: root.voice.idle
                enabled: root.voice.idle
                focus: true
                field: root.field
            }
            Row {
                Layout.alignment: Qt.AlignBottom
                visible: root.voice.idle

                ViewHost {
                    id: dictation
                    objectName: "composer-dictation"
                }
                ComposerCircleButton {
                    id: code
                    objectName: "composer-code"
                    visible: root.offersCode && root.fittingCount > 0
                    iconName: "code"
                    text: root.codeMode ? ComposerStrings.sendingAsCode : ComposerStrings.sendAsCode
                    filled: root.codeMode
                    onClicked: root.codeToggled()
                }
                ComposerCircleButton {
                    id: suggest
                    objectName: "composer-suggest"
                    visible: root.canSuggest && root.fittingCount === root.looseCount
                    iconName: "auto_awesome"
                    text: ComposerStrings.suggestReply
                    onClicked: root.suggestRequested()
                }
                ComposerCircleButton {
                    objectName: "composer-more"
                    visible: root.fittingCount < root.looseCount
                    iconName: "more_horiz"
                    text: ComposerStrings.moreActions
                    onClicked: extras.open()

                    OstrelMenu {
                        id: extras
                        y: -extras.height

                        OstrelMenuItem {
                            shown: root.offersCode && !code.visible
                            iconName: code.iconName
                            text: code.text
                            onTriggered: root.codeToggled()
                        }
                        OstrelMenuItem {
                            shown: root.canSuggest && !suggest.visible
                            iconName: suggest.iconName
                            text: suggest.text
                            onTriggered: root.suggestRequested()
                        }
                    }
                }
                ComposerCircleButton {
                    iconName: "sentiment_satisfied_alt"
                    text: ComposerStrings.emoji
                    onClicked: root.pickerRequested()
                }
            }
            Item {
                id: trailing

                // How far Send has taken the place, from 0 to 1.
                property real sendPresence: root.field.hasText && root.voice.idle ? 1 : 0

                objectName: "composer-trailing"
                Layout.alignment: Qt.AlignBottom
                implicitWidth: 46
                implicitHeight: 46

                Behavior on sendPresence {
                    NumberAnimation {
                        duration: 150 * Theme.motion
                        easing.type: Easing.OutCubic
                    }
                }

                Item {
                    anchors.fill: parent
                    visible: trailing.sendPresence < 1
                    opacity: 1 - trailing.sendPresence
                    scale: 1 - trailing.sendPresence

                    VoiceMicButton {
                        id: mic
                        session: root.voice
                        enabled: root.dictationIdle
                    }
                }
                Item {
                    anchors.fill: parent
                    visible: trailing.sendPresence > 0
                    opacity: trailing.sendPresence
                    scale: trailing.sendPresence

                    ComposerCircleButton {
                        objectName: "composer-send"
                        iconName: "send"
                        text: ComposerStrings.send
                        filled: true
                        enabled: root.canSend
                        onClicked: root.field.submit()
                        onPressAndHold: root.scheduleRequested()
                        onSecondaryClicked: root.scheduleRequested()
                    }
                }
            }
        }
    }
}
