pragma ComponentBehavior: Bound

import QtQuick
import Ostrel.Core
import Ostrel.Rooms

// A status card that fades in and out, while the list below it slides.
Item {
    id: root

    required property CardController card
    readonly property cardContent content: root.card.content

    implicitHeight: root.card.shown ? loader.implicitHeight : 0
    opacity: root.card.shown ? 1 : 0
    enabled: root.card.shown
    clip: true

    Behavior on implicitHeight {
        NumberAnimation {
            duration: 200 * Theme.motion
            easing.type: Easing.OutCubic
        }
    }
    Behavior on opacity {
        NumberAnimation {
            duration: 200 * Theme.motion
        }
    }

    OstrelLoader {
        id: loader
        width: root.width
        active: root.card.shown || root.opacity > 0
        sourceComponent: StatusCard {
            iconName: root.content.icon
            title: root.content.title
            message: root.content.message
            tone: root.content.isSuccess ? Theme.success : root.content.isWarning ? Theme.warning : Theme.accent
            trailingText: root.content.trailingText
            showProgress: root.content.showProgress
            progress: root.content.progress
            busy: root.content.busy
            actionLabel: root.content.actionLabel
            dismissible: root.content.dismissible
            onActionClicked: root.card.act()
            onDismissed: root.card.dismiss()
        }
    }
}
