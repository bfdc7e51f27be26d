import QtQuick
import Ostrel.Core

// The frame around every page: its layers, outermost the lock, then the pages with their sheets and dialogs.
Rectangle {
    color: Theme.background

    ShellFrame {
        anchors.fill: parent
        focus: true

        FocusScope {
            anchors.fill: parent
            focus: true

            PageStack {
                id: pages

                anchors.fill: parent
                focus: true
                router: Router
                animated: !Theme.reduceMotion
                swipeForward: EffectsPrefsController.prefs.swipeForward

                DragHandler {
                    id: swipe

                    target: null
                    acceptedDevices: PointerDevice.TouchScreen | PointerDevice.Stylus
                    dragThreshold: 45
                    yAxis.enabled: false
                    grabPermissions: PointerHandler.CanTakeOverFromItems
                    onActiveChanged: swipe.active ? pages.beginSwipe(swipe.centroid.position.x - swipe.centroid.pressPosition.x) : pages.endSwipe()
                    onCentroidChanged: pages.moveSwipe(swipe.centroid.position.x, swipe.centroid.velocity.x)
                }
            }
            Rectangle {
                x: pages.swipeEdge
                width: 1
                height: pages.height
                visible: pages.swipeEdge >= 0
                color: Theme.surface4
            }
            OverlayHost {
                anchors.fill: parent
            }
            Shortcut {
                sequences: ["Ctrl+K", "Meta+K"]
                enabled: !Overlays.hasOpen
                onActivated: Router.pushOnce("/search")
            }
        }
    }
}
