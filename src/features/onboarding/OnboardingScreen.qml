pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Onboarding

Rectangle {
    id: root

    required property OnboardingController controller

    color: Theme.background

    OnboardingBackdrop {
        anchors.fill: parent
        first: root.controller.firstGlow
        second: root.controller.secondGlow
    }

    RowLayout {
        id: progress

        x: 20
        y: 16
        width: root.width - 2 * x
        height: skip.implicitHeight
        spacing: 0

        Repeater {
            model: root.controller.stepCount

            Rectangle {
                required property int index

                Layout.fillWidth: true
                Layout.leftMargin: 4
                Layout.rightMargin: 4
                implicitHeight: 3
                radius: 2
                color: index <= root.controller.position ? Theme.accent : Theme.surface4

                Behavior on color {
                    ColorAnimation {
                        duration: 200 * Theme.motion
                        easing.type: Easing.OutCubic
                    }
                }
            }
        }
        TextButton {
            id: skip

            visible: !done.current
            text: OnboardingStrings.skip
            onClicked: root.controller.finish()
        }
    }

    Item {
        anchors.fill: parent
        anchors.topMargin: progress.y + progress.height

        WelcomeStep {
            controller: root.controller
        }
        WhatsAppOnboardingStep {
            controller: root.controller
        }
        PermissionsOnboardingStep {
            controller: root.controller
        }
        AiOnboardingStep {
            controller: root.controller
        }
        LayoutOnboardingStep {
            controller: root.controller
        }
        SecurityOnboardingStep {
            controller: root.controller
        }
        DoneStep {
            id: done

            controller: root.controller
        }
    }
}
