import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Onboarding

// The frame of a step: its heading, its children and its buttons. It shows while the flow is at `step`, fills
// the height, and scrolls where the window is too low.
FocusScope {
    id: root

    required property OnboardingController controller
    required property string step
    property string iconName
    property color iconTone: Theme.accent
    property string heading
    property string explanation
    property alias continueLabel: continueButton.text
    property alias showsBack: backButton.visible
    property alias canContinue: continueButton.enabled
    // Set by a step whose "Continue" does more than go on; it then handles `continued`.
    property bool handlesContinue: false
    signal continued
    default property alias content: body.data
    readonly property bool current: root.controller.step === root.step

    anchors.fill: parent
    opacity: root.current ? 1 : 0
    visible: root.opacity > 0
    enabled: root.current
    focus: root.current

    Behavior on opacity {
        NumberAnimation {
            duration: 200 * Theme.motion
            easing.type: Easing.OutCubic
        }
    }

    ScrollColumn {
        id: scroller

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: buttons.top
        padding: 24
        maximumWidth: 420 - 2 * padding

        ColumnLayout {
            // Only a step without a heading takes the whole height, for its spaces to share out; given more
            // than it needs, a layout spreads its rows apart.
            Layout.preferredHeight: root.heading === "" ? Math.max(implicitHeight, scroller.height - 2 * scroller.padding)
                                                        : implicitHeight
            spacing: 12

            SettingsIconBubble {
                Layout.alignment: Qt.AlignHCenter
                visible: root.iconName !== ""
                iconName: root.iconName
                tone: root.iconTone
                size: 56
            }
            OstrelText {
                Layout.fillWidth: true
                visible: text !== ""
                horizontalAlignment: Text.AlignHCenter
                text: root.heading
                textStyle: Theme.headlineSmall
                Accessible.role: Accessible.Heading
            }
            OstrelText {
                Layout.fillWidth: true
                Layout.bottomMargin: 4
                visible: text !== ""
                horizontalAlignment: Text.AlignHCenter
                text: root.explanation
                textStyle: Theme.bodyMedium
            }
            // A step without a heading stands a third of the way down; the others start at the top and have
            // nothing below them, so that they scroll only as far as what they show.
            Item {
                Layout.fillHeight: true
                Layout.preferredHeight: 1
                visible: root.heading === ""
            }
            ColumnLayout {
                id: body

                Layout.fillHeight: false
                spacing: 16
            }
            Item {
                Layout.fillHeight: true
                Layout.preferredHeight: 2
                visible: root.heading === ""
            }
        }
    }
    // Below the content, but never out of sight where that scrolls.
    ColumnLayout {
        id: buttons

        anchors.bottom: parent.bottom
        anchors.bottomMargin: scroller.padding
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 2 * scroller.padding, scroller.maximumWidth)
        spacing: 12

        FilledButton {
            id: continueButton

            Layout.fillWidth: true
            text: OnboardingStrings.next
            onClicked: root.handlesContinue ? root.continued() : root.controller.advance()
        }
        // Its place stays where a step has no way back, so that the main button never moves between steps.
        Item {
            Layout.fillWidth: true
            implicitHeight: backButton.implicitHeight

            TextButton {
                id: backButton

                anchors.fill: parent
                text: CommonStrings.back
                onClicked: root.controller.back()
            }
        }
    }
}
